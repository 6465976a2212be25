/*
 * Builds the modal windows of an update run. The what's-new and licence windows share a fixed 400
 * × 400 frame with a read-only text field and place their controls at absolute coordinates below
 * it. The HTML page window lays a browser that fetches nothing over a close button.
 */
#include "webupdate/ui/updatewindows.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace skm {
namespace {

constexpr int WindowSide = 400;
constexpr int Margin = 10;
const QSize ButtonSize(75, 25);

// The common frame: caption, dialog border with the close box only, 400 × 400 centred, and
// the read-only text field at 10, 10 leaving 60 pixels below it for the controls.
QPlainTextEdit* BuildTextWindow(QDialog& window, const QString& caption, const QString& text) {
    window.setWindowTitle(caption);
    // CustomizeWindowHint drops the default title-bar buttons, so only the listed ones show: the
    // close box, with no minimise or maximise.
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setFixedSize(WindowSide, WindowSide);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    auto* field = new QPlainTextEdit(&window);
    field->setReadOnly(true);
    field->setPlainText(text);
    // The field spans 380 × 340 pixels, so its last row is y = 349.
    field->setGeometry(Margin, Margin, WindowSide - 2 * Margin, WindowSide - 60);
    return field;
}

QPushButton* AddButton(QDialog& window, const QString& caption, int left, int top) {
    auto* button = new QPushButton(caption, &window);
    button->setGeometry(QRect(QPoint(left, top), ButtonSize));
    return button;
}

} // namespace

WhatsNewWindow::WhatsNewWindow(const QString& caption, const QString& text, const QString& okButton,
                               const QString& cancelButton, QWidget* parent)
    : QDialog(parent) {
    Text = BuildTextWindow(*this, caption, text);
    // Geometry's bottom and right are inclusive, hence the + 1: top = 349 + 1 + 10 = 360 and right
    // = 389 + 1 = 390.
    const int top = Text->geometry().bottom() + 1 + Margin;
    const int right = Text->geometry().right() + 1;
    // OK at 390 − 150 − 10 = 230 ends 10 pixels before Cancel at 315, and Cancel's right edge
    // meets the field's.
    OkButton = AddButton(*this, okButton, right - 2 * ButtonSize.width() - Margin, top);
    CancelButton = AddButton(*this, cancelButton, right - ButtonSize.width(), top);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setTabOrder(OkButton, CancelButton);
    OkButton->setFocus();
}

LicenceWindow::LicenceWindow(const QString& caption, const QString& text, const QString& okButton,
                             const QString& acceptChoice, const QString& refuseChoice,
                             QWidget* parent)
    : QDialog(parent) {
    Text = BuildTextWindow(*this, caption, text);
    const int top = Text->geometry().bottom() + 1 + Margin;
    const int right = Text->geometry().right() + 1;
    OkButton = AddButton(*this, okButton, right - ButtonSize.width(), top);
    OkButton->setDefault(true);
    AcceptChoice = new QRadioButton(acceptChoice, this);
    // adjustSize must come before width is read, so the refusing choice starts 10 pixels past the
    // accepting one's real text width.
    AcceptChoice->adjustSize();
    AcceptChoice->move(Margin, top);
    RefuseChoice = new QRadioButton(refuseChoice, this);
    RefuseChoice->adjustSize();
    RefuseChoice->move(AcceptChoice->width() + 2 * Margin, top);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    setTabOrder(OkButton, AcceptChoice);
    setTabOrder(AcceptChoice, RefuseChoice);
    OkButton->setFocus();
}

bool LicenceWindow::Accepted() const {
    // Escape or the close box gives Rejected, and neither choice starts checked, so both the
    // button and the choice are needed.
    return result() == QDialog::Accepted && AcceptChoice->isChecked();
}

QVariant OfflineTextBrowser::loadResource(int, const QUrl&) {
    // Returns an empty variant for every resource, so images, style sheets and linked documents in
    // the page stay unloaded.
    return {};
}

HTMLPageWindow::HTMLPageWindow(const QString& address, const QString& html, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(address);
    resize(640, 480);
    auto* layout = new QVBoxLayout(this);
    Browser = new OfflineTextBrowser(this);
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);
    Browser->setHtml(html);
    layout->addWidget(Browser);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

} // namespace skm
