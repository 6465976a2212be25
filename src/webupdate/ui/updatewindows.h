#pragma once

#include <QDialog>
#include <QTextBrowser>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace skm {

// The what's-new window: the text, an accepting and a refusing button. 400 × 400, centred.
class WhatsNewWindow : public QDialog {
    Q_OBJECT
public:
    WhatsNewWindow(const QString& caption, const QString& text, const QString& okButton,
                   const QString& cancelButton, QWidget* parent = nullptr);

    QPlainTextEdit* Text = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

// The licence window: the text, one button and the two choices; accepted only when the
// accepting choice is selected and the button pressed.
class LicenceWindow : public QDialog {
    Q_OBJECT
public:
    LicenceWindow(const QString& caption, const QString& text, const QString& okButton,
                  const QString& acceptChoice, const QString& refuseChoice,
                  QWidget* parent = nullptr);

    // The window's result: Accepted only with the accepting choice.
    bool Accepted() const;

    QPlainTextEdit* Text = nullptr;
    QPushButton* OkButton = nullptr;
    QRadioButton* AcceptChoice = nullptr;
    QRadioButton* RefuseChoice = nullptr;
};

// A rich-text browser that loads nothing: no images, style sheets or pages from anywhere, and
// links are not followed. Qt's rich text runs no scripts.
class OfflineTextBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

// The HTML page of a control file, shown modally.
class HTMLPageWindow : public QDialog {
    Q_OBJECT
public:
    HTMLPageWindow(const QString& address, const QString& html, QWidget* parent = nullptr);

    OfflineTextBrowser* Browser = nullptr;
};

} // namespace skm
