// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolsmodule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <stdexcept>

// The install folder is tried before the program's own folder, and the first path that exists
// decides: a module there that fails to load is reported, not passed over for the next path.
ListTools *ToolsModule::load()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral(TRIMBALO_TOOLS_MODULE);
    for (const QString &path :
        { folder + QStringLiteral("/" TRIMBALO_TOOLS_FROM_PROGRAM "/") + name,
            folder + QLatin1Char('/') + name }) {
        // A path that does not exist moves on to the next one.
        if (!QFileInfo::exists(path))
            continue;
        // The library stays loaded for the rest of the run: the windows it makes live on.
        QLibrary library(path);
        using Entry = ListTools *(*)();
        const auto entry = reinterpret_cast<Entry>(library.resolve("trimbaloListTools"));
        // A null entry means the file did not load or lacks the exported name; the library's error
        // string says which.
        if (!entry)
            throw std::runtime_error(QStringLiteral("Das Modul für Statistik und Drucken (%1) "
                                                    "ließ sich nicht laden: %2")
                                         .arg(path, library.errorString())
                                         .toStdString());
        return entry();
    }
    // Reached only when neither path exists.
    throw std::runtime_error(QStringLiteral("Das Modul für Statistik und Drucken (%1) fehlt; "
                                            "bitte installieren Sie das Programm neu")
                                 .arg(name)
                                 .toStdString());
}
