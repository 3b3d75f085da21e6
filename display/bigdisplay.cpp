// SPDX-License-Identifier: GPL-3.0-or-later
#include "bigdisplay.h"

#include "bigdisplayaccessible.h"
#include "contrastcolors.h"
#include "eventtrap.h"
#include "helpwindow.h"
#include "numberlistmodel.h"
#include "screenreaderstatus.h"
#include "windowplacement.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The share of the height that the counter above and the numbers before beneath take.
constexpr qreal counterShare = 0.09;
constexpr qreal previousShare = 0.10;
// How narrow the digits may be drawn, against their own width, before they are drawn lower.
constexpr qreal narrowest = 0.6;
// A die beside the digits is as tall as they are, with a quarter of that between them.
constexpr qreal dieGap = 0.25;

// The font of size pixels, or smaller where text would not fit width.
QFont fitted(QFont font, qreal size, const QString &text, qreal width)
{
    font.setPixelSize(std::max(1, int(size)));
    const qreal wide = QFontMetricsF(font).horizontalAdvance(text);
    if (wide > width && wide > 0)
        font.setPixelSize(std::max(1, int(size * width / wide)));
    return font;
}

std::optional<bool> screenReaderForTesting;

// The line beneath the number: the numbers drawn before it, and what is left of its urn.
QString previousText(const ShownDraw &draw)
{
    QStringList numbers;
    for (const std::uint16_t number : draw.previous())
        numbers << QString::number(number);
    QString text
        = numbers.isEmpty() ? QString() : QStringLiteral("Davor: ") + numbers.join(u"  ·  ");
    if (!draw.urnText().isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("   –   ")) + draw.urnText();
    return text;
}

} // namespace

BigDisplay::BigDisplay(NumberListModel *model, const QString &listCaption,
    std::function<void()> drawOneLine, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , lines(model)
    , caption(listCaption)
    , drawOne(std::move(drawOneLine))
{
    BigDisplayAccessible::install();
    // Asked now, so that the desktop has answered by the first draw.
    ScreenReaderStatus::ofSession();
    setObjectName(QStringLiteral("bigDisplay"));
    setWindowTitle(QStringLiteral("Großanzeige – ") + caption);
    // Every pixel is painted, background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    resize(960, 600);
    // Centred over the main window, no larger than its screen and whole on it.
    WindowPlacement::keepWhole(this, WindowPlacement::Size::FitScreen);

    suspense = new QAction(QStringLiteral("Spannung"), this);
    suspense->setObjectName(QStringLiteral("spannung"));
    suspense->setCheckable(true);
    fullScreen = new QAction(QStringLiteral("Vollbild"), this);
    fullScreen->setObjectName(QStringLiteral("vollbild"));
    fullScreen->setCheckable(true);
    fullScreen->setShortcut(Qt::Key_F11);
    // The key itself reaches keyPressEvent; the shortcut is only shown in the menu.
    fullScreen->setShortcutContext(Qt::WidgetShortcut);
    connect(fullScreen, &QAction::triggered, this, [this] { toggleFullScreen(); });

    rollTimer.setInterval(50);
    connect(&rollTimer, &QTimer::timeout, this, &BigDisplay::rollOn);
    nextFrame.setSingleShot(true);
    nextFrame.setInterval(16);
    connect(&nextFrame, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    singleClick.setSingleShot(true);
    singleClick.setInterval(QApplication::doubleClickInterval());
    connect(&singleClick, &QTimer::timeout, this, &BigDisplay::press);
    refusalTimer.setSingleShot(true);
    refusalTimer.setInterval(refusalMilliseconds);
    connect(&refusalTimer, &QTimer::timeout, this, &BigDisplay::dismissRefusal);
    hintFrame.setInterval(50);
    connect(&hintFrame, &QTimer::timeout, this, [this] {
        if (hintOpacity() <= 0)
            hintFrame.stop();
        // The bottom margin, where the hint stands.
        const int margin = int(std::min(width(), height()) * 0.03) + 2;
        update(0, height() - margin, width(), margin);
    });

    connect(lines, &QAbstractItemModel::rowsInserted, this, [this] { follow(true); });
    connect(lines, &QAbstractItemModel::rowsRemoved, this, [this] { follow(false); });
    connect(lines, &QAbstractItemModel::modelReset, this, [this] { follow(false); });
    connect(lines, &NumberListModel::urnFilled, this, [this] { follow(false); });
    draw = ShownDraw::of(lines->store(), lines->drawKind());
    describe();
}

BigDisplay::~BigDisplay() = default;

bool BigDisplay::screenReaderListens()
{
    if (screenReaderForTesting)
        return *screenReaderForTesting;
    return ScreenReaderStatus::ofSession().screenReaderEnabled();
}

QString BigDisplay::hint()
{
    return QStringLiteral("Leertaste oder Klick: ziehen  ·  F11 oder Doppelklick: Vollbild  ·  "
                          "F1: Hilfe");
}

qreal BigDisplay::hintOpacity() const
{
    if (!shownFor.isValid())
        return 1;
    const qint64 past = shownFor.elapsed() - hintMilliseconds;
    if (past <= 0)
        return 1;
    return std::max<qreal>(0, 1 - qreal(past) / hintFadeMilliseconds);
}

void BigDisplay::setScreenReaderForTesting(std::optional<bool> listening)
{
    screenReaderForTesting = listening;
}

void BigDisplay::describe()
{
    setAccessibleName(QStringLiteral("Großanzeige ") + caption + QStringLiteral(": ")
        + (refused.isEmpty() ? draw.spokenText() : refused));
    // The urn's count first, then how to draw.
    const QString urn = draw.urnText();
    setAccessibleDescription(urn.isEmpty() ? hint() : urn + QStringLiteral(". ") + hint());
}

QString BigDisplay::shownDigits() const
{
    if (draw.isEmpty())
        return {};
    return isRolling() ? rolledDigits : QString::number(draw.number());
}

const std::vector<int> &BigDisplay::faces() const
{
    if (draw.diceCount() <= 1)
        return draw.faces();
    if (!summedKnown) {
        summedFaces = rolls.of(lines->store(), draw.row());
        summedKnown = true;
    }
    return summedFaces;
}

void BigDisplay::follow(bool drawn)
{
    ShownDraw latest = ShownDraw::of(lines->store(), lines->drawKind());
    if (latest == draw)
        return;
    draw = std::move(latest);
    summedKnown = false;
    // What the list does now answers what was refused before.
    refused.clear();
    refusalTimer.stop();
    describe();
    if (QAccessible::isActive() && !draw.isEmpty()) {
        QAccessibleValueChangeEvent change(this, int(draw.number()));
        QAccessible::updateAccessibility(&change);
    }
    // A screen reader hears the number at once, so nothing rolls while one listens.
    if (drawn && suspense->isChecked() && !draw.isEmpty() && !screenReaderListens()) {
        rolling.start();
        rollTimer.start();
        rollOn();
    } else {
        rollTimer.stop();
    }
    // Painted with the next frame, after the list's own painting: several changes within one
    // frame (an undo and a click) paint once, and the click that changed the list waits for no
    // picture half a screen high.
    if (!nextFrame.isActive())
        nextFrame.start();
}

void BigDisplay::rollOn()
{
    if (rolling.elapsed() >= rollMilliseconds || draw.isEmpty()) {
        rollTimer.stop();
        update();
        return;
    }
    // Digits and faces from a source of their own: the program's generator must give the next
    // click the numbers its seed predicts.
    QRandomGenerator *source = QRandomGenerator::global();
    const qsizetype length = QString::number(draw.number()).size();
    rolledDigits.clear();
    for (qsizetype k = 0; k < length; ++k)
        rolledDigits += QChar(u'0' + source->bounded(k == 0 && length > 1 ? 1 : 0, 10));
    rolledFaces.resize(std::size_t(draw.diceCount()));
    for (int &face : rolledFaces)
        face = source->bounded(1, 7);
    update();
}

void BigDisplay::press()
{
    singleClick.stop();
    if (!refused.isEmpty()) {
        dismissRefusal();
        return;
    }
    // The display is the boundary at which this draw runs: what it refuses is said here, large,
    // and no dialog opens over the projector's picture.
    try {
        drawOne();
    } catch (const std::bad_alloc &) {
        refuse(QStringLiteral("Nicht genug Arbeitsspeicher"));
    } catch (const std::exception &error) {
        refuse(QString::fromUtf8(error.what()));
    } catch (...) {
        refuse(QStringLiteral("Unbekannter Fehler"));
    }
}

void BigDisplay::refuse(const QString &message)
{
    refused = message;
    rollTimer.stop();
    refusalTimer.start();
    describe();
    update();
}

void BigDisplay::dismissRefusal()
{
    if (refused.isEmpty())
        return;
    refused.clear();
    refusalTimer.stop();
    describe();
    update();
}

void BigDisplay::toggleFullScreen()
{
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void BigDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ContrastColors colors = ContrastColors::of(palette());
    painter.fillRect(rect(), colors.background);
    painter.setPen(colors.ink);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF area(rect());
    const qreal margin = std::min(area.width(), area.height()) * 0.03;
    const QRectF inner = area.adjusted(margin, margin, -margin, -margin);
    paintHint(painter, area, margin);
    if (!refused.isEmpty()) {
        paintRefusal(painter, inner);
        return;
    }
    if (draw.isEmpty()) {
        const QString placeholder = QStringLiteral("Noch keine Zahl gezogen");
        painter.setFont(fitted(font(), area.height() * 0.07, placeholder, inner.width()));
        painter.drawText(inner, Qt::AlignCenter, placeholder);
        return;
    }

    const qreal band = area.height() * counterShare;
    const QRectF top(inner.left(), inner.top(), inner.width(), band);
    const qreal lowBand = area.height() * previousShare;
    const QRectF bottom(inner.left(), inner.bottom() - lowBand, inner.width(), lowBand);
    painter.setFont(fitted(font(), band * 0.75, draw.counterText(), top.width()));
    painter.drawText(top, Qt::AlignCenter, draw.counterText());
    const QString before = previousText(draw);
    painter.setFont(fitted(font(), lowBand * 0.6, before, bottom.width()));
    painter.drawText(bottom, Qt::AlignCenter, before);

    // The middle holds the digits, with one die beside them or several dice beneath.
    QRectF middle(inner.left(), top.bottom() + margin, inner.width(),
        bottom.top() - top.bottom() - 2 * margin);
    const std::vector<int> &faces = isRolling() ? rolledFaces : this->faces();
    if (faces.size() > 1) {
        const qreal count = qreal(faces.size());
        const qreal side = std::min(middle.height() * 0.2, middle.width() / (count * 1.2));
        const qreal stripWidth = side * (count * 1.2 - 0.2);
        qreal x = middle.center().x() - stripWidth / 2;
        const qreal y = middle.bottom() - side;
        for (const int face : faces) {
            sprites.paintDie(
                painter, QRectF(x, y, side, side), face, colors.ink, devicePixelRatioF());
            x += side * 1.2;
        }
        middle.setBottom(y - margin);
    }

    const QString digits = shownDigits();
    const qreal ratio = devicePixelRatioF();
    const QRectF bounds = sprites.boundsOf(digits);
    if (bounds.isEmpty())
        return;
    const qreal aspect = bounds.width() / bounds.height();
    const qreal die = faces.size() == 1 ? 1 + dieGap : 0;
    // As tall as the middle, narrowed where the width is short, and lower only past that.
    qreal height = middle.height();
    qreal narrowing = 1;
    if (height * (die + aspect) > middle.width()) {
        narrowing = std::max(narrowest, (middle.width() / height - die) / aspect);
        if (height * (die + aspect * narrowing) > middle.width())
            height = middle.width() / (die + aspect * narrowing);
    }
    const qreal width = height * aspect * narrowing;
    const qreal left = middle.center().x() - (height * die + width) / 2;
    const qreal topY = middle.center().y() - height / 2;
    if (faces.size() == 1)
        sprites.paintDie(
            painter, QRectF(left, topY, height, height), faces.front(), colors.ink, ratio);
    sprites.paintDigits(
        painter, digits, QRectF(left + height * die, topY, width, height), colors.ink, ratio);
}

void BigDisplay::paintRefusal(QPainter &painter, const QRectF &inner)
{
    // As large as the window lets the whole message be, in lines across it.
    const int flags = Qt::AlignCenter | Qt::TextWordWrap;
    QFont large = font();
    qreal size = inner.height() * 0.12;
    for (;;) {
        large.setPixelSize(std::max(1, int(size)));
        const QRectF needed = QFontMetricsF(large).boundingRect(inner, flags, refused);
        if (size <= 8 || (needed.width() <= inner.width() && needed.height() <= inner.height()))
            break;
        size *= 0.9;
    }
    painter.setFont(large);
    painter.drawText(inner, flags, refused);
}

void BigDisplay::paintHint(QPainter &painter, const QRectF &area, qreal margin)
{
    const qreal opacity = hintOpacity();
    if (opacity <= 0)
        return;
    // In the margin along the bottom, clear of the numbers drawn before.
    const QRectF strip(
        area.left() + margin, area.bottom() - margin, area.width() - 2 * margin, margin);
    painter.save();
    painter.setOpacity(opacity);
    painter.setFont(fitted(font(), std::max<qreal>(9, margin * 0.8), hint(), strip.width()));
    painter.drawText(strip, Qt::AlignCenter, hint());
    painter.restore();
}

void BigDisplay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!shownFor.isValid()) {
        shownFor.start();
        // It stands still until it fades.
        QTimer::singleShot(hintMilliseconds, this, [this] { hintFrame.start(); });
    }
}

void BigDisplay::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        // A held key draws once, as a held button does.
        if (!event->isAutoRepeat())
            press();
        event->accept();
        return;
    case Qt::Key_F1:
        EventTrap::run(this, [] { HelpWindow::open(Handbook::Topic::BigDisplay); });
        event->accept();
        return;
    case Qt::Key_F11:
        toggleFullScreen();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (isFullScreen()) {
            showNormal();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void BigDisplay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    pressHeld = true;
    pressActivates = !isActiveWindow()
        || (activated.isValid() && activated.elapsed() < activationMilliseconds);
}

void BigDisplay::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    pressHeld = false;
    if (releaseEndsDoubleClick) {
        releaseEndsDoubleClick = false;
        return;
    }
    // The click that brought the window to the front only did that.
    if (pressActivates) {
        pressActivates = false;
        return;
    }
    // A double click toggles full screen and draws nothing, so a click waits to see whether a
    // second one follows.
    singleClick.start();
}

void BigDisplay::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    singleClick.stop();
    releaseEndsDoubleClick = true;
    toggleFullScreen();
}

void BigDisplay::contextMenuEvent(QContextMenuEvent *event)
{
    EventTrap::run(this, [this, event] {
        QMenu menu(this);
        menu.addAction(suspense);
        menu.addAction(fullScreen);
        menu.addSeparator();
        menu.addAction(QStringLiteral("Schließen"), this, &QWidget::close);
        menu.exec(event->globalPos());
    });
}

void BigDisplay::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::WindowStateChange:
        fullScreen->setChecked(isFullScreen());
        break;
    case QEvent::ActivationChange:
        if (isActiveWindow()) {
            activated.start();
            // Activated while the button is held: by that press.
            if (pressHeld)
                pressActivates = true;
        }
        break;
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        update();
        break;
    default:
        break;
    }
}
