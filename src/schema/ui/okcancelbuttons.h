#pragma once

class QDialogButtonBox;
class QPushButton;
class QWidget;

namespace skm {

// The "OK" (default) and "Abbrechen" buttons of the connection dialogs, named OkButton and
// CancelButton so tests can find them.
struct OkCancelButtons {
    QDialogButtonBox* box = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};

OkCancelButtons CreateOkCancelButtons(QWidget* parent);

} // namespace skm
