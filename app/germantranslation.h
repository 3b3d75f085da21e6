// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

// The program is German whatever the system's language.
//
// useGermanFormats(), before the application exists: Qt's dialogs take dates, sizes and
// numbers from the locale of the environment, so the categories for those are set to German.
// Characters (typing, file names) stay as the user's locale has them.
void useGermanFormats();

// installGermanTranslation(), once the application exists: Qt's own texts (file dialogs, their
// questions, the fields' context menus, Qt's error strings) in German, and German the default
// locale. A missing translation file leaves Qt's texts as they are.
void installGermanTranslation(QCoreApplication &application);
