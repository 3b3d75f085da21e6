// SPDX-License-Identifier: GPL-3.0-or-later
#include "handbook.h"

#include <QFile>

namespace {

// Appends name to the resource prefix; the name may carry an anchor, which QUrl parses as the
// fragment, so "fenster.html#anzahl" gives the path /handbuch/fenster.html with fragment "anzahl".
QUrl page(const char *name)
{
    return QUrl(QStringLiteral("qrc:/handbuch/") + QLatin1String(name));
}

// The level defaults to 1, so an entry written without one is a section of the nearest level-0
// page listed above it.
Handbook::Section section(const char *title, const char *name, int level = 1)
{
    return { QString::fromUtf8(title), page(name), level };
}

} // namespace

const QList<Handbook::Section> &Handbook::contents()
{
    // Built once, on the first call, as a function-local static; the returned reference stays
    // valid for the rest of the program.
    static const QList<Section> sections = [] {
        QList<Section> s;
        // Order is meaningful: each level-0 entry starts a page, and the level-1 entries after it
        // become its children in the help window's tree and are left out of pages().
        s << section("Überblick", "uebersicht.html", 0);
        s << section("Das Fenster", "fenster.html", 0);
        s << section("Die Anzahl", "fenster.html#anzahl");
        s << section("Die fünf Knöpfe", "fenster.html#knoepfe");
        s << section("Die Felder a und b", "fenster.html#grenzen");
        s << section("Zahlen eingeben", "fenster.html#zahlenformen");
        s << section("alle löschen und Close", "fenster.html#loeschen");
        s << section("Fehlermeldungen", "fenster.html#fehler");
        s << section("Die Listen", "listen.html", 0);
        s << section("Zeilen auswählen und kopieren", "listen.html#auswahl");
        s << section("Das Kontextmenü", "listen.html#menue");
        s << section("Mit, ohne Wiederholung, ohne Zurücklegen", "listen.html#ohne-wiederholung");
        s << section("Würfel je Zeile", "listen.html#wuerfel-je-zeile");
        s << section("Die Statistik", "statistik.html", 0);
        s << section("Kennzahlen", "statistik.html#kennzahlen");
        s << section("Häufigkeiten und erwartete Anzahl", "statistik.html#erwartet");
        s << section("Summen mehrerer Würfel", "statistik.html#summen");
        s << section("χ² und der p-Wert", "statistik.html#chi-quadrat");
        s << section("Ein Beispiel", "statistik.html#beispiel");
        s << section("Der Verlauf und sein Band", "statistik.html#verlauf");
        s << section("Diagramme speichern und drucken", "statistik.html#diagramme");
        s << section("Startwerte", "startwert.html", 0);
        s << section("trimbalo --seed", "startwert.html#seed");
        s << section("Der Dialog „Startwert“", "startwert.html#dialog");
        s << section("Eine Ziehung wiederholen", "startwert.html#wiederholen");
        s << section("Speichern, Öffnen, Drucken", "dateien.html", 0);
        s << section("Speichern", "dateien.html#speichern");
        s << section("Der vorgeschlagene Ordner", "dateien.html#ordner");
        s << section("Öffnen und Hinzufügen", "dateien.html#oeffnen");
        s << section("Drucken", "dateien.html#drucken");
        s << section("Ziehen vor Publikum", "publikum.html", 0);
        s << section("Die Großanzeige", "publikum.html#grossanzeige");
        s << section("Das Ziehungsprotokoll", "publikum.html#protokoll");
        s << section("Eine Ziehung nachprüfen", "publikum.html#nachpruefen");
        s << section("Rückgängig und Wiederherstellen", "rueckgaengig.html", 0);
        s << section("Mit der Tastatur", "tastatur.html", 0);
        s << section("Mit einem Bildschirmleser", "bildschirmleser.html", 0);
        s << section("Farben und Größe", "darstellung.html", 0);
        s << section("Aufruf, Optionen und Dateien", "aufruf.html", 0);
        return s;
    }();
    return sections;
}

// Keeps only the level-0 entries, whose URLs carry no fragment, so the list runs uebersicht.html,
// fenster.html, listen.html and so on, in contents order.
QList<QUrl> Handbook::pages()
{
    QList<QUrl> urls;
    for (const Section &s : contents())
        if (s.level == 0)
            urls << s.url;
    return urls;
}

QUrl Handbook::start()
{
    return page("uebersicht.html");
}

// A Topic value outside the four named ones falls through the switch and gets the overview page.
QUrl Handbook::url(Topic topic)
{
    switch (topic) {
    case Topic::Window:
        return page("fenster.html");
    case Topic::Lists:
        return page("listen.html#menue");
    case Topic::Statistics:
        return page("statistik.html");
    case Topic::BigDisplay:
        return page("publikum.html#grossanzeige");
    }
    return start();
}

// Only qrc URLs are looked up; any other scheme gives empty HTML.
QString Handbook::html(const QUrl &page)
{
    if (page.scheme() != QLatin1String("qrc"))
        return {};
    // The Qt resource path is ':' plus the URL's path, e.g. qrc:/handbuch/fenster.html#anzahl
    // reads ":/handbuch/fenster.html"; the fragment is dropped, so a section URL yields its whole
    // page.
    QFile file(QLatin1Char(':') + page.path());
    // A path naming no resource fails to open and gives empty HTML.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
