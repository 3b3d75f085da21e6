// SPDX-License-Identifier: GPL-3.0-or-later
#include "listtools.h"

#include <QFileInfo>
#include <QPluginLoader>

#include <stdexcept>

// The two file names are the names that find() and load() search for, and the names that the
// errors report.
const QString ListTools::printPlugin = QStringLiteral("trimbalo-print.so");
const QString ListTools::statisticsPlugin = QStringLiteral("trimbalo-statistics.so");

namespace {

// State shared by every call in this file: the folders that load() searches, and the tool each
// getter found, kept until setPluginFolders() clears it.
QStringList pluginFolders;
ListPrintTool *printTool = nullptr;
ListStatisticsTool *statisticsTool = nullptr;

// The tool of a plugin linked into the program, else of the plugin file name.
template<class Tool> Tool *find(const QString &name)
{
    // Plugins linked into the program are checked first, so a linked plugin that offers Tool is
    // used and no file is looked for.
    for (QObject *instance : QPluginLoader::staticInstances()) {
        if (auto *tool = qobject_cast<Tool *>(instance))
            return tool;
    }
    // load() throws when no folder holds the file or the file is no plugin, so reaching the next
    // line means some object was loaded.
    QObject *instance = ListTools::load(name);
    auto *tool = qobject_cast<Tool *>(instance);
    // The file loaded but its object does not implement Tool's interface (the iid declared in the
    // header), so the error names the file rather than a loader message.
    if (!tool)
        throw std::runtime_error(
            QStringLiteral("Das Modul für Statistik und Drucken (%1) "
                           "ließ sich nicht laden: %2")
                .arg(name, QStringLiteral("es ist kein Modul dieses Programms"))
                .toStdString());
    return tool;
}

} // namespace

void ListTools::setPluginFolders(const QStringList &folders)
{
    // Clearing both cached tools makes the next printing() or statistics() search again; a plugin
    // already loaded stays loaded.
    pluginFolders = folders;
    printTool = nullptr;
    statisticsTool = nullptr;
}

ListPrintTool &ListTools::printing()
{
    // The first call does the search; later calls return the same tool until the folders are set
    // again. A throw leaves the pointer null, so the next call retries.
    if (!printTool)
        printTool = find<ListPrintTool>(printPlugin);
    return *printTool;
}

ListStatisticsTool &ListTools::statistics()
{
    if (!statisticsTool)
        statisticsTool = find<ListStatisticsTool>(statisticsPlugin);
    return *statisticsTool;
}

QObject *ListTools::load(const QString &name)
{
    // Folders are tried in the order given, and the first one holding the file wins; if that file
    // fails to load, the error is raised at once and no later folder is tried.
    for (const QString &folder : std::as_const(pluginFolders)) {
        const QString path = folder + QLatin1Char('/') + name;
        if (!QFileInfo::exists(path))
            continue;
        QPluginLoader loader(path);
        QObject *instance = loader.instance();
        if (!instance)
            throw std::runtime_error(QStringLiteral("Das Modul für Statistik und Drucken (%1) "
                                                    "ließ sich nicht laden: %2")
                                         .arg(path, loader.errorString())
                                         .toStdString());
        return instance;
    }
    // Reached only when no folder holds the file, including when no folders were set.
    throw std::runtime_error(QStringLiteral("Das Modul für Statistik und Drucken (%1) fehlt; "
                                            "bitte installieren Sie das Programm neu")
                                 .arg(name)
                                 .toStdString());
}
