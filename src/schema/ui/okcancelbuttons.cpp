/*
 * Builds a button box holding an OK button and an Abbrechen button. OK is the dialog's default
 * button, so Enter accepts. The caller wires accepted and rejected and may add further buttons to
 * the box.
 */
#include "schema/ui/okcancelbuttons.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace skm {

OkCancelButtons CreateOkCancelButtons(QWidget* parent) {
    OkCancelButtons buttons;
    buttons.box = new QDialogButtonBox(parent);
    buttons.ok = buttons.box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons.ok->setObjectName(QStringLiteral("OkButton"));
    buttons.ok->setDefault(true);
    buttons.cancel =
        buttons.box->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    buttons.cancel->setObjectName(QStringLiteral("CancelButton"));
    return buttons;
}

} // namespace skm
