#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace skm {

class TMainForm;

// The about box: program icon, product name, product and version texts from the main
// window's version record. Shown modally, centred on the main window, on top.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(TMainForm* mainForm);

    QLabel* ProgramIcon = nullptr;
    QLabel* lblProductName = nullptr;
    QLabel* lblProductVersion = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* NewCentredLabel(const QString& name, int y, int height);

    TMainForm* m_mainForm;
};

} // namespace skm
