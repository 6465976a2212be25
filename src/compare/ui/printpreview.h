#pragma once

#include <functional>

class QPrinter;
class QWidget;

namespace skm {

// The print settings dialog of a printout: shows the pages drawn by `paint` on `printer`, lets
// the user change the page set-up, and prints. True when the user printed; false when the
// dialog was cancelled (then nothing was printed). Tests replace it with a printer into a PDF.
class PrintPreview {
public:
    virtual ~PrintPreview() = default;
    virtual bool Exec(QPrinter& printer, const std::function<void(QPrinter&)>& paint) = 0;
};

// The program's dialog: QPrintPreviewDialog with its live preview and page set-up.
class PrintPreviewDialogRunner final : public PrintPreview {
public:
    explicit PrintPreviewDialogRunner(QWidget* parent) : m_parent(parent) {}
    bool Exec(QPrinter& printer, const std::function<void(QPrinter&)>& paint) override;

private:
    QWidget* m_parent;
};

} // namespace skm
