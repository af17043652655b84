#pragma once

class QObject;

namespace MolvexMain {

// Qt's own texts in Russian, like the rest of the window: the edit fields' context menu, the
// message box and file dialog buttons. Installs Qt's translation from the system's translations
// (Debian qt6-translations-l10n); false when it is not installed, and the texts stay English.
bool InstallQtRussian(QObject& owner);

} // namespace MolvexMain
