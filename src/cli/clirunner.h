#pragma once

#include <QStringList>
#include <cstdio>

namespace skm::cli {

// Exit statuses of skemora-cli.
enum ExitStatus : int { NoDifferences = 0, DifferencesFound = 1, CompareFailed = 2 };

// Runs one command line (the arguments after the program name): parses it, runs the compare,
// writes the result. Every failure becomes one German line on errors and the status 2; an
// --output file is only put in place when the whole result was written.
class CliRunner {
public:
    CliRunner(std::FILE* out, std::FILE* errors) : m_out(out), m_errors(errors) {}

    int run(const QStringList& arguments);

private:
    void printError(const QString& message) const;

    std::FILE* m_out;
    std::FILE* m_errors;
};

} // namespace skm::cli
