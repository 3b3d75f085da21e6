// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The German handbook: HTML pages compiled into the program (qrc:/handbuch/), one per subject,
// each with anchors for its sections. Handbook names the pages and sections in the order of the
// contents list, and the sections the program's windows open it at.
class Handbook
{
public:
    // Where the help is asked for: F1 in the main window, "Hilfe" in a list's context menu, the
    // "Hilfe" button of the statistics window, F1 in the Großanzeige.
    enum class Topic { Window, Lists, Statistics, BigDisplay };

    struct Section
    {
        QString title;
        QUrl url;
        // 0 for a page, 1 for a section of the page above it.
        int level = 0;
    };

    // The contents list, pages and their sections, in reading order.
    static const QList<Section> &contents();
    // The pages alone, without anchors, in the same order.
    static QList<QUrl> pages();
    // The first page, the overview.
    static QUrl start();
    static QUrl url(Topic topic);
    // The page's HTML, empty for a URL that names no page of the handbook.
    static QString html(const QUrl &page);
};
