// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;

// Qt's print preview of a document, from which the user prints it or saves it as a PDF file. The
// preview draws every page at once, so before a document of more than pagesWithoutQuestion pages
// the user is told how many pages it has and asked whether to go on.
namespace PrintPreview {

constexpr int pagesWithoutQuestion = 100;

struct Document
{
    // The number of pages on printer as it is set up now.
    std::function<int(QPrinter &printer)> pageCount;
    // Paints the pages printer asks for (fromPage() to toPage(), 0 for all).
    std::function<void(QPrinter &printer)> paint;
};

// Shows the preview of document over parent, titled after what it prints, until the user closes
// it. Errors while painting are shown in the error dialog over the preview.
void show(const Document &document, const QString &title, QWidget *parent);

// Tests answer the next question about many pages with answer (Yes or No) instead of the user;
// NoButton leaves the next question to the user again.
void setNextAnswer(QMessageBox::StandardButton answer);

} // namespace PrintPreview
