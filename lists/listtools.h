// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>
#include <QtPlugin>

class NumberList;
class QWidget;

// What a list offers beyond its lines: printing it and its statistics window. Both need libraries
// the main window does not (Qt PrintSupport, and Qt Charts for the statistics), so each comes from
// a Qt plugin of its own that the program loads the first time it is used: printing a list loads
// no Qt Charts. A plugin's class derives from QObject and one of these interfaces.

// Printing a list.
class ListPrintTool
{
public:
    virtual ~ListPrintTool() = default;

    // Shows the print preview of list, from which the user prints it or saves it as PDF.
    virtual void print(NumberList *list) = 0;
    // The same for a plain text (a draw's record), every page headed by title.
    virtual void printText(const QString &title, const QString &text, QWidget *parent) = 0;
};

// The statistics window of a list, which also prints the statistics.
class ListStatisticsTool
{
public:
    virtual ~ListStatisticsTool() = default;

    // A new statistics window of list, a window of its own owned by parent. It reads what it
    // counts, the range and the seeds from the list and follows them.
    virtual QWidget *createStatisticsWindow(NumberList *list, QWidget *parent) = 0;
};

#define ListPrintTool_iid "org.example.trimbalo.ListPrintTool/1.1"
Q_DECLARE_INTERFACE(ListPrintTool, ListPrintTool_iid)
#define ListStatisticsTool_iid "org.example.trimbalo.ListStatisticsTool/1.0"
Q_DECLARE_INTERFACE(ListStatisticsTool, ListStatisticsTool_iid)

// Finds the plugins: among those linked into the program (QPluginLoader::staticInstances(), as
// the tests link them), else as files in the plugin folders, loaded with QPluginLoader. A plugin
// once loaded stays loaded for the rest of the run: the windows it makes live on.
namespace ListTools {

// The file names of the two plugins.
extern const QString printPlugin;
extern const QString statisticsPlugin;

// Sets the folders the plugin files are looked for in, first to last; the next printing() or
// statistics() looks there again.
void setPluginFolders(const QStringList &folders);

// The tools; each raises std::runtime_error, in German, when its plugin is missing or does not
// load.
ListPrintTool &printing();
ListStatisticsTool &statistics();

// Loads the plugin file name from the plugin folders and returns its instance; raises
// std::runtime_error, in German, when the file is missing or is no plugin.
QObject *load(const QString &name);

} // namespace ListTools
