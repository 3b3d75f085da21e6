// SPDX-License-Identifier: GPL-3.0-or-later
#include "errordialog.h"
#include "numberlist.h"
#include "numberlistmodel.h"
#include "palettes.h"
#include "readablecolour.h"
#include "seeddialog.h"
#include "statisticswindow.h"
#include "tfgenerator.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Every label and button of window shows its whole text: a wrapped label is as high as its text
// needs at its width, any other label and button as wide and high as its text asks, and each
// lies inside the window. Returns what is cut off.
QStringList cutOff(QWidget *window)
{
    QStringList cut;
    // The window's own rectangle has its origin at 0,0, so each child's place is mapped into that
    // frame before the containment test.
    const QRect inside = window->rect();
    // findChildren searches recursively, so widgets nested inside other children are checked as
    // well as direct ones.
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Visibility is judged relative to window, so a child hidden itself or under a hidden
        // parent is skipped, whether or not the window is shown.
        if (!widget->isVisibleTo(window))
            continue;
        auto *label = qobject_cast<QLabel *>(widget);
        auto *button = qobject_cast<QAbstractButton *>(widget);
        // A widget is checked only if it is a label or a button with non-empty text; everything
        // else is ignored.
        if ((!label || label->text().isEmpty()) && (!button || button->text().isEmpty()))
            continue;
        const QString text = label ? label->text() : button->text();
        // Mapping the top-left corner into window coordinates and adding the size gives the
        // rectangle that must lie wholly inside the window.
        const QRect place(widget->mapTo(window, QPoint(0, 0)), widget->size());
        // A wrapped label may be any width, hence 0, but must be at least as high as its text
        // needs at its current width: if the text needs three lines at that width, a two-line
        // height is reported. Other widgets must match their sizeHint in both directions.
        const QSize needed = label && label->wordWrap()
            ? QSize(0, label->heightForWidth(label->width()))
            : widget->sizeHint();
        if (widget->width() < needed.width() || widget->height() < needed.height()
            || !inside.contains(place))
            cut << QStringLiteral("%1 (%2×%3 of %4×%5 at %6,%7)")
                       .arg(text.left(40))
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(needed.width())
                       .arg(needed.height())
                       .arg(place.x())
                       .arg(place.y());
    }
    // An empty list means every text is whole.
    return cut;
}

} // namespace

// The built window against its design: every control's kind, place, caption, tab stop and font.
class TestLayout : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void window();
    void controls_data();
    void controls();
    void labelFonts();
    void captionReadableInEveryPalette_data();
    void captionReadableInEveryPalette();
    void focusStartsInCountAndTabFollowsDesign();
    void closeButton();
    void closeButtonAccelerator();
    void closeGlyph();
    void resizingKeepsControlsInPlace();
    void accessibleNames_data();
    void accessibleNames();
    void dialogsAndWindowsShowTheirTextsWhole_data();
    void dialogsAndWindowsShowTheirTextsWhole();

private:
    // The window under test; init builds a new one for each test function and data row, and
    // cleanup destroys it.
    std::unique_ptr<Tfgenerator> form;
};

void TestLayout::init()
{
    form = std::make_unique<Tfgenerator>();
    form->show();
    // Waiting for activation makes the focus and keyboard tests see a focus widget; the test fails
    // if the window never becomes active.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestLayout::cleanup()
{
    // Destroying the window keeps a hidden window or a changed palette from carrying over into the
    // next test.
    form.reset();
}

void TestLayout::window()
{
    QCOMPARE(form->windowTitle(), QStringLiteral("Trimbalo"));
    // Position and size are exact, in design pixels.
    QCOMPARE(form->pos(), QPoint(448, 228));
    QCOMPARE(form->size(), QSize(729, 390));
    QVERIFY(form->isWindow());
    // Seventeen direct children: the two labels, three line edits, seven buttons and five lists
    // listed in controls_data, so any extra direct child widget fails here.
    QCOMPARE(form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly).size(), 17);
    // Under a scale factor the window and everything in it are drawn with that many pixels.
    const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
        ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
        : 1.0;
    // With QT_SCALE_FACTOR=2 the ratio is 2 and the grab of a 729×390 window is 1458×780; unset,
    // both use 1.0.
    QCOMPARE(form->devicePixelRatio(), scale);
    QCOMPARE(form->grab().size(), form->size() * scale);
}

void TestLayout::controls_data()
{
    // These five columns are read back by QFETCH in controls() under the same names and types.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("takesFocus");

    // The object name doubles as the row tag, so a failure names the control.
    const auto row = [](const char *name, const char *kind, QRect geometry, const QString &text,
                         bool takesFocus) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(kind) << geometry
                            << text << takesFocus;
    };
    row("Label1", "QLabel", { 22, 12, 211, 22 }, QStringLiteral("Zufallszahlen generieren:"),
        false);
    row("Label2", "QLabel", { 21, 43, 396, 22 },
        QStringLiteral("Wie viele Zufallszahlen wollen Sie generieren?:"), false);
    row("e_anzahl", "QLineEdit", { 456, 42, 84, 23 }, QStringLiteral("0"), true);
    row("b_von0bis10", "QPushButton", { 28, 105, 131, 32 }, QStringLiteral("0 bis 10"), true);
    row("b_wuerfelzahlen", "QPushButton", { 165, 105, 131, 31 }, QStringLiteral("Würfelzahlen"),
        true);
    row("b_nurdreistellig", "QPushButton", { 300, 105, 130, 32 }, QStringLiteral("nur dreistellig"),
        true);
    row("b_vonabisb", "QPushButton", { 435, 105, 129, 31 }, QStringLiteral("a bis b"), true);
    row("b_solangebis6", "QPushButton", { 568, 104, 134, 32 }, QStringLiteral("solange bis 6"),
        true);
    row("BitBtn1", "QPushButton", { 568, 54, 131, 30 }, QStringLiteral("&Close"), true);
    row("b_loeschen", "QPushButton", { 568, 16, 131, 32 }, QStringLiteral("alle löschen"), true);
    // The five lists share top 140 and size 130×230 and differ only in their left edge: k = 0
    // gives ListBox1 at 28, k = 4 gives ListBox5 at 570.
    for (int k = 0; k < 5; ++k) {
        const QByteArray name = "ListBox" + QByteArray::number(k + 1);
        const int left = QList<int> { 28, 165, 300, 435, 570 }[k];
        row(name.constData(), "NumberList", { left, 140, 130, 230 }, QString(), true);
    }
    row("e_a", "QLineEdit", { 456, 74, 40, 23 }, QStringLiteral("a"), true);
    row("e_b", "QLineEdit", { 504, 74, 36, 23 }, QStringLiteral("b"), true);
}

void TestLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(bool, takesFocus);

    // findChild looks up the object name recursively; the next check additionally requires the
    // control to be a direct child of the window.
    auto *control = form->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), form.get());
    // The class name is compared exactly, so even a subclass of the expected kind fails the row.
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    if (kind == QLatin1String("QLabel")) {
        // A label sizes itself to its caption: with a metric-compatible Arial the designed size,
        // give or take the hinting of a few pixels.
        QCOMPARE(control->pos(), geometry.topLeft());
        // Label1, designed 211×22, passes at any width from 205 to 217 and any height from 19 to
        // 25.
        QVERIFY(qAbs(control->width() - geometry.width()) <= 6);
        QVERIFY(qAbs(control->height() - geometry.height()) <= 3);
    } else {
        QCOMPARE(control->geometry(), geometry);
    }
    QVERIFY(control->isVisible());
    // Only the TabFocus bit is compared, so both TabFocus and StrongFocus count as taking focus.
    QCOMPARE(bool(control->focusPolicy() & Qt::TabFocus), takesFocus);

    if (auto *label = qobject_cast<QLabel *>(control))
        QCOMPARE(label->text(), text);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        QCOMPARE(edit->text(), text);
    else if (auto *button = qobject_cast<QPushButton *>(control))
        QCOMPARE(button->text(), text);
    else if (auto *list = qobject_cast<NumberList *>(control))
        QCOMPARE(list->model()->rowCount(), 0);

    // Only the two labels have a font and colour of their own.
    if (!kind.endsWith(QLatin1String("QLabel"))) {
        // Equality with the application defaults for the widget's class means no control other
        // than the labels may carry a font or palette of its own.
        QCOMPARE(control->font(), QApplication::font(control));
        QCOMPARE(control->palette(), QApplication::palette(control));
    }
}

void TestLayout::labelFonts()
{
    for (const char *name : { "Label1", "Label2" }) {
        auto *label = form->findChild<QLabel *>(QLatin1String(name));
        QVERIFY(label);
        // The font the label is drawn with: Arial, or the metric-compatible font installed in
        // its place, at 19 pixels.
        const QFontInfo drawn(label->font());
        QVERIFY2(drawn.family() == QLatin1String("Arial")
                || drawn.family() == QLatin1String("Liberation Sans"),
            qPrintable(drawn.family()));
        QCOMPARE(drawn.pixelSize(), 19);
        // The whole caption fits: nothing is cut off whatever the font's metrics.
        const QFontMetrics metrics(label->font());
        // The whole caption is measured as one unwrapped line, so it must fit on a single line in
        // both width and height.
        QVERIFY(label->contentsRect().width() >= metrics.horizontalAdvance(label->text()));
        QVERIFY(label->contentsRect().height() >= metrics.height());
    }
    const auto textColour = [&](const char *name) {
        return form->findChild<QLabel *>(QLatin1String(name))
            ->palette()
            .color(QPalette::WindowText);
    };
    // Label1 has its own pure blue, while Label2 only repeats the window's text colour.
    QCOMPARE(textColour("Label1"), QColor(Qt::blue));
    QCOMPARE(textColour("Label2"), form->palette().color(QPalette::WindowText));
}

void TestLayout::captionReadableInEveryPalette_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("pureBlue");
    // Only the light row and the black-on-white row require exactly Qt::blue; the two dark rows
    // accept any blue that passes the checks below.
    QTest::newRow("light") << QString() << QApplication::palette() << true;
    QTest::newRow("dark Fusion") << QStringLiteral("Fusion") << Palettes::darkFusion() << false;
    QTest::newRow("white on black") << QString() << Palettes::highContrast(true) << false;
    QTest::newRow("black on white") << QString() << Palettes::highContrast(false) << true;
}

void TestLayout::captionReadableInEveryPalette()
{
    QFETCH(QString, style);
    QFETCH(QPalette, palette);
    QFETCH(bool, pureBlue);
    // The window is up in the light palette already: the caption follows the change, which
    // reaches the window's widgets as posted events.
    const Palettes::AppLook look(style, palette);
    // Processing events delivers the posted palette changes before any colour is read.
    QCoreApplication::processEvents();
    auto *caption = form->findChild<QLabel *>(QStringLiteral("Label1"));
    // All three colour groups are checked, so the caption stays readable when the window is
    // inactive or disabled.
    for (const QPalette::ColorGroup group :
        { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        const QColor ground = form->palette().color(group, QPalette::Window);
        // The window's ground must equal the row's palette exactly, which shows the palette
        // reached the form.
        QCOMPARE(ground, palette.color(group, QPalette::Window));
        const QColor blue = caption->palette().color(group, QPalette::WindowText);
        QVERIFY2(ReadableColour::contrast(blue, ground) >= 4.5,
            qPrintable(blue.name() + QLatin1String(" on ") + ground.name()));
        if (pureBlue) {
            QCOMPARE(blue, QColor(Qt::blue));
        } else {
            // Still a blue: the hue of pure blue, its blue channel the strongest.
            QCOMPARE(blue.hslHue(), 240);
            QVERIFY(blue.blue() > blue.red() && blue.blue() > blue.green());
        }
    }
    // Every other text of the window in the palette's own colours, which reach the contrast.
    for (const QWidget *control : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control == caption)
            continue;
        const QPalette &colours = control->palette();
        QVERIFY(ReadableColour::contrast(
                    colours.color(QPalette::WindowText), colours.color(QPalette::Window))
            >= 4.5);
        QVERIFY(ReadableColour::contrast(
                    colours.color(QPalette::ButtonText), colours.color(QPalette::Button))
            >= 4.5);
        QVERIFY(
            ReadableColour::contrast(colours.color(QPalette::Text), colours.color(QPalette::Base))
            >= 4.5);
    }
    // The painted caption: its darkest or lightest pixel against the window's ground.
    const QImage shot = form->grab(caption->geometry()).toImage();
    const QColor ground = form->palette().color(QPalette::Window);
    // Starting at 1, below the 4.5 bar, means only a pixel whose contrast reaches 4.5 lets the
    // test pass.
    double strongest = 1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            strongest
                = std::max(strongest, ReadableColour::contrast(shot.pixelColor(x, y), ground));
    QVERIFY2(strongest >= 4.5, qPrintable(QString::number(strongest)));
}

void TestLayout::focusStartsInCountAndTabFollowsDesign()
{
    // e_anzahl is both first and last: focus must start in the count field after init, and Tab
    // from e_b must wrap back to it.
    const QStringList order = {
        "e_anzahl",
        "b_von0bis10",
        "b_wuerfelzahlen",
        "b_nurdreistellig",
        "b_vonabisb",
        "b_solangebis6",
        "BitBtn1",
        "b_loeschen",
        "ListBox1",
        "ListBox2",
        "ListBox3",
        "ListBox4",
        "ListBox5",
        "e_a",
        "e_b",
        "e_anzahl",
    };
    for (const QString &name : order) {
        // Checking for a focus widget first keeps the next line from dereferencing null.
        QVERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
}

void TestLayout::closeButton()
{
    auto *close = form->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    QVERIFY(!close->icon().isNull());
    // With neither default nor autoDefault set, Return in a field has no button to trigger, which
    // the key clicks below confirm.
    QVERIFY(!close->isDefault());
    QVERIFY(!close->autoDefault());

    // Neither Enter nor Escape in a field presses it.
    auto *count = form->findChild<QLineEdit *>(QStringLiteral("e_anzahl"));
    QTest::keyClick(count, Qt::Key_Return);
    QTest::keyClick(count, Qt::Key_Escape);
    // Neither key may have closed or hidden the window.
    QVERIFY(form->isVisible());

    QTest::mouseClick(close, Qt::LeftButton);
    QVERIFY(!form->isVisible());
}

void TestLayout::closeButtonAccelerator()
{
    // Alt+C matches the "&Close" mnemonic and is sent to whichever widget has focus after init.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    // A mnemonic presses the button visibly, so the click follows a moment later.
    QTRY_VERIFY(!form->isVisible());
}

void TestLayout::closeGlyph()
{
    // The cross in the button's text colour on a see-through ground, as sharp as the screen.
    auto *close = form->findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    // Requesting the pixmap at the window's ratio gives full resolution: a 16×16 icon at ratio 2
    // yields a 32×32 image.
    const qreal ratio = form->devicePixelRatioF();
    for (const QIcon::Mode mode : { QIcon::Normal, QIcon::Disabled }) {
        // Both the normal and the disabled icon are checked, each against the matching colour
        // group's button text.
        const QImage glyph = close->icon().pixmap(close->iconSize(), ratio, mode).toImage();
        QCOMPARE(glyph.size(), close->iconSize() * ratio);
        const int last = glyph.width() - 1;
        for (const QPoint corner :
            { QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last) })
            QCOMPARE(glyph.pixelColor(corner).alpha(), 0);
        const QColor middle = glyph.pixelColor(glyph.width() / 2, glyph.height() / 2);
        const QColor text = close->palette().color(
            mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::ButtonText);
        QCOMPARE(middle.alpha(), 255);
        // The centre must be opaque and match the text colour exactly; rgb() leaves alpha out of
        // the comparison.
        QCOMPARE(middle.rgb(), text.rgb());
    }
}

void TestLayout::resizingKeepsControlsInPlace()
{
    // Every direct child's geometry is recorded before any resize.
    QHash<QWidget *, QRect> before;
    for (auto *child : form->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        before.insert(child, child->geometry());
    // One size larger and one smaller than the designed 729×390.
    for (const QSize size : { QSize(1200, 800), QSize(300, 200) }) {
        form->resize(size);
        // Processing events lets resize handling finish before geometries are compared.
        QCoreApplication::processEvents();
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(it.key()->geometry(), it.value());
    }
}

void TestLayout::accessibleNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("accessibleName");
    // Labels and buttons are expected to carry their caption without the ampersand; the count
    // field and the lists have names that appear nowhere on screen.
    const QList<std::pair<const char *, const char *>> names = {
        { "Label1", "Zufallszahlen generieren:" },
        { "Label2", "Wie viele Zufallszahlen wollen Sie generieren?:" },
        { "e_anzahl", "Anzahl" },
        { "b_von0bis10", "0 bis 10" },
        { "b_wuerfelzahlen", "Würfelzahlen" },
        { "b_nurdreistellig", "nur dreistellig" },
        { "b_vonabisb", "a bis b" },
        { "b_solangebis6", "solange bis 6" },
        { "BitBtn1", "Close" },
        { "b_loeschen", "alle löschen" },
        { "ListBox1", "Liste 0 bis 10" },
        { "ListBox2", "Liste Würfelzahlen" },
        { "ListBox3", "Liste nur dreistellig" },
        { "ListBox4", "Liste a bis b" },
        { "ListBox5", "Liste solange bis 6" },
        { "e_a", "a" },
        { "e_b", "b" },
    };
    for (const auto &[name, accessibleName] : names)
        QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(accessibleName);
}

void TestLayout::accessibleNames()
{
    QFETCH(QString, name);
    QFETCH(QString, accessibleName);
    auto *control = form->findChild<QWidget *>(name);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    // The test fails if no accessible interface exists for the control.
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), accessibleName);
    // List boxes must also report the List role.
    if (name.startsWith(QLatin1String("ListBox")))
        QCOMPARE(accessible->role(), QAccessible::List);
}

void TestLayout::dialogsAndWindowsShowTheirTextsWhole_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("fontScale");
    // The window's controls have their designed places and sizes, for its design's font; the
    // dialogs and the statistics window are laid out for any font, here also at twice the usual
    // size, as at 192 dots per inch (which Qt's offscreen platform leaves to the fonts set).
    QTest::newRow("window") << QStringLiteral("window") << 1;
    // Each of the five targets runs at font ×1 and ×2; the main window runs only at ×1, so there
    // are eleven rows.
    for (const char *which : { "seed dialog", "seed dialog with its error", "statistics window",
             "statistics window of rolls until six", "error dialog" })
        for (const int scale : { 1, 2 })
            QTest::addRow("%s, font ×%d", which, scale) << QString::fromLatin1(which) << scale;
}

void TestLayout::dialogsAndWindowsShowTheirTextsWhole()
{
    QFETCH(QString, which);
    QFETCH(int, fontScale);
    const QFont usual = QApplication::font();
    // The guard restores the usual font even when a failed check returns early.
    const auto restore = qScopeGuard([usual] { QApplication::setFont(usual); });
    QFont font = usual;
    // QFontInfo yields the actual pixel size even for a point-sized font, e.g. 13 px becomes 26 at
    // ×2.
    font.setPixelSize(QFontInfo(usual).pixelSize() * fontScale);
    QApplication::setFont(font);
    std::unique_ptr<QWidget> shown;
    if (which.startsWith(QLatin1String("seed dialog"))) {
        // The dialog is given the largest unsigned 32-bit value and the main window as parent.
        auto dialog = std::make_unique<SeedDialog>(4294967295u, form.get());
        if (which.endsWith(QLatin1String("error"))) {
            // The error row types "-1" into the dialog's line edit and calls accept(), so the
            // dialog is checked in the state that follows.
            dialog->findChild<QLineEdit *>()->setText(QStringLiteral("-1"));
            dialog->accept();
        }
        shown = std::move(dialog);
    } else if (which.startsWith(QLatin1String("statistics window"))) {
        // The row ending in "six" fills ListBox5; the other statistics row fills ListBox4.
        auto *list = form->findChild<NumberList *>(
            which.endsWith(QLatin1String("six")) ? "ListBox5" : "ListBox4");
        // The generator always returns 6.
        list->lines()->appendRun(20, { 1, 6 }, [] { return std::uint16_t(6); });
        shown = std::make_unique<StatisticsWindow>(list, form.get());
    } else if (which == QLatin1String("error dialog")) {
        shown = ErrorDialog::create(QStringLiteral("Nicht genug Arbeitsspeicher"), form.get());
    }
    // For the "window" row nothing was built, so the main window itself is checked.
    QWidget *window = shown ? shown.get() : form.get();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Processing events lets the layouts settle before sizes are read.
    QCoreApplication::processEvents();
    QString cut = cutOff(window).join(u"; ");
    QVERIFY2(cut.isEmpty(), qPrintable(cut));
    // Narrowed, a window laid out by a layout grows its wrapped texts in height.
    if (window->layout() && window->minimumWidth() < window->width() - 100) {
        window->resize(window->minimumWidth(), window->height());
        QCoreApplication::processEvents();
        cut = cutOff(window).join(u"; ");
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("narrowed: ") + cut));
    }
}

// QTEST_MAIN creates the application and runs each private slot in declaration order, once for
// each data row.
QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
