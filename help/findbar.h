// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

// The help window's find bar (Ctrl+F): a field, "Weitersuchen" and "Rückwärts suchen", and a
// line that says "nicht gefunden". It searches the page shown from the cursor on and then the
// handbook's other pages in order, and opens the page of the next match; case is ignored.
class FindBar : public QWidget
{
    Q_OBJECT

public:
    explicit FindBar(QTextBrowser *browser, QWidget *parent = nullptr);

    // Shows the bar with the field focused and its text selected.
    void start();
    // Selects the next (or, backward, the previous) match of the field's text in the browser;
    // false, and "nicht gefunden", where the handbook holds none.
    bool findNext();
    bool findPrevious();

    QLineEdit *field() const { return text; }
    // "nicht gefunden", or empty.
    QString status() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool find(bool backward);

    QTextBrowser *browser;
    QLineEdit *text;
    QLabel *result;
};
