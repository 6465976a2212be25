#pragma once

class QCoreApplication;

namespace skm {

// Makes German the program's language whatever the user's locale: the default locale becomes
// German (Germany) and Qt's own German texts (qtbase_de, from Qt's translations folder) are
// installed, so standard dialogs, buttons and edit context menus speak German. Returns false
// when the translation file could not be loaded; the program then runs with Qt's English texts.
bool InstallGermanTranslations(QCoreApplication& application);

} // namespace skm
