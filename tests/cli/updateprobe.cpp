// A small program of ours that an update replaces and restarts: it writes its version into
// probe-report.txt in its current directory and ends.
#include <cstdio>

int main() {
    std::FILE* report = std::fopen("probe-report.txt", "w");
    if (!report)
        return 1;
    std::fputs(UPDATE_PROBE_VERSION, report);
    return std::fclose(report) == 0 ? 0 : 1;
}
