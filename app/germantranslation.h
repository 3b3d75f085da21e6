// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

// Makes Qt's own texts German (file dialogs, their questions, the fields' context menus, Qt's
// error strings) whatever the system's language, and German the default locale for the numbers
// and dates those dialogs show. A missing translation file leaves Qt's texts as they are.
void installGermanTranslation(QCoreApplication &application);
