#pragma once

#include "webupdate/updateinteraction.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace skm {

// Shows the questions and windows of an update on the user-interface thread: a call from the
// worker waits there until the user has answered. Windows are modal, over `parent` when given.
class WidgetUpdateInteraction : public UpdateInteraction {
public:
    explicit WidgetUpdateInteraction(QObject* guiThreadObject, QWidget* parent = nullptr);

    void ShowMessage(const QString& text) override;
    void ShowHTMLPage(const QString& address, const QString& html) override;
    bool AskQuery(const QString& text) override;
    bool ConfirmDownload(const QString& text) override;
    bool ConfirmRestart(const QString& text) override;
    bool ShowWhatsNew(const QString& caption, const QString& text, const QString& okButton,
                      const QString& cancelButton) override;
    bool ShowLicence(const QString& caption, const QString& text, const QString& okButton,
                     const QString& acceptChoice, const QString& refuseChoice) override;

    // Called with each window just before it is shown (tests drive the windows through it).
    std::function<void(QDialog&)> OnWindowShown;

private:
    // Runs `work` on the user-interface thread and waits for it.
    void onGuiThread(const std::function<void()>& work);
    bool askYesNo(const QString& text);
    int execute(QDialog& window);

    QObject* m_guiThreadObject;
    QPointer<QWidget> m_parent;
};

} // namespace skm
