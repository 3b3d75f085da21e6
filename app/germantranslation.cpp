// SPDX-License-Identifier: GPL-3.0-or-later
#include "germantranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace {

constexpr const char *german = "de_DE.UTF-8";

} // namespace

void useGermanFormats()
{
    // LC_ALL would override every category; what it said for characters stays.
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("LC_CTYPE"))
            qputenv("LC_CTYPE", all);
        qunsetenv("LC_ALL");
    }
    for (const char *category :
        { "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MEASUREMENT", "LC_MESSAGES", "LC_PAPER" })
        qputenv(category, german);
}

void installGermanTranslation(QCoreApplication &application)
{
    // The C library may have no German locale installed and then refuses all of them at once;
    // the character handling is asked for again on its own, so typing and file names work as
    // before.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_COLLATE, "");

    const QLocale locale(QLocale::German, QLocale::Germany);
    QLocale::setDefault(locale);
    auto *translator = new QTranslator(&application);
    if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}
