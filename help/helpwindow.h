// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "handbook.h"

#include <QWidget>

class FindBar;
class QPushButton;
class QTextBrowser;
class QTreeWidget;

// The handbook in a window of its own, "Hilfe – Trimbalo": the contents list beside the page,
// "Zurück" and "Vor" through the pages seen, and the find bar on Ctrl+F. The program has one
// such window; asking for help again raises it at the section asked for. It does not keep the
// program running: closing the main window ends the program with the help open.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    // Shows the program's help window at the section of topic, or at url, opening the window
    // the first time and raising it afterwards.
    static HelpWindow *open(Handbook::Topic topic);
    static HelpWindow *open(const QUrl &url);
    // The help window while it is open, else none.
    static HelpWindow *current();

    QTextBrowser *browser() const { return page; }
    QTreeWidget *contentsList() const { return contents; }
    FindBar *findBar() const { return finder; }

private:
    HelpWindow();
    // Marks the contents entry of the page shown, the section's where it has one.
    void followSource(const QUrl &url);

    QTreeWidget *contents;
    QTextBrowser *page;
    FindBar *finder;
    QPushButton *back;
    QPushButton *forward;
};
