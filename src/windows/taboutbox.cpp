/*
 * Builds the about dialog at a fixed size with absolutely placed widgets. Its texts come from the
 * main window's version record, which the constructor refreshes from the running executable each
 * time. showEvent recentres the dialog on the main window just before it appears.
 */
#include "windows/taboutbox.h"

#include "app/tmainform.h"
#include "windows/programicon.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace skm {

namespace {

constexpr int kWidth = 315;
constexpr int kHeight = 280;

// Sets the size in pixels and a dark-blue text colour; lblVersion is never passed here and keeps
// the default font and colour.
void SetPixelFont(QLabel* label, int pixelSize, bool bold) {
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(palette);
}

} // namespace

// With CustomizeWindowHint only the title hint is requested, so no title-bar buttons are asked
// for; OK closes the dialog.
TAboutBox::TAboutBox(TMainForm* mainForm)
    : QDialog(mainForm,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      m_mainForm(mainForm) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("Info"));
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    ProgramIcon = new QLabel(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 64, 64);
    ProgramIcon->setScaledContents(true);
    // Drawn at 128 pixels and scaled down into the 64 by 64 label.
    ProgramIcon->setPixmap(skm::ProgramIcon(128));

    lblProductName = NewCentredLabel(QStringLiteral("lblProductName"), 80, 36);
    SetPixelFont(lblProductName, 24, true);
    lblProductVersion = NewCentredLabel(QStringLiteral("lblProductVersion"), 120, 26);
    SetPixelFont(lblProductVersion, 16, false);
    lblVersion = NewCentredLabel(QStringLiteral("lblVersion"), 160, 22);

    OKButton = new QPushButton(QStringLiteral("&OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    // Centred: (315 - 90) / 2 = 112 from the left, 236 from the top, leaving 16 pixels below.
    OKButton->setGeometry((kWidth - 90) / 2, kHeight - 44, 90, 28);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // On creation: the version record, read afresh.
    VersionRecord& record = mainForm->EPInfoExe;
    // ExeName is set before ReadVersionRecord runs. The record belongs to the main window, so it
    // stays filled after the box closes.
    record.ExeName = QCoreApplication::applicationFilePath();
    record.ReadVersionRecord();
    lblProductName->setText(record.OriginalFilename);
    lblProductVersion->setText(record.ProductName);
    lblVersion->setText(QStringLiteral("Version: ") +
                        record.VersionText(VersionForm::NumberedWithRelease));
}

QLabel* TAboutBox::NewCentredLabel(const QString& name, int y, int height) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(8, y, kWidth - 16, height);
    return label;
}

void TAboutBox::showEvent(QShowEvent* event) {
    if (m_mainForm) {
        const QRect frame = m_mainForm->frameGeometry();
        // Moving by half the dialog's size from the main frame's centre puts both centres
        // together; without a main window the default position stays.
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    QDialog::showEvent(event);
}

} // namespace skm
