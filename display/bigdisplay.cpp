// SPDX-License-Identifier: GPL-3.0-or-later
#include "bigdisplay.h"

#include "bigdisplayaccessible.h"
#include "contrastcolors.h"
#include "eventtrap.h"
#include "numberlistmodel.h"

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
    std::function<void()> pressButton, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , lines(model)
    , caption(listCaption)
    , press(std::move(pressButton))
{
    BigDisplayAccessible::install();
    setObjectName(QStringLiteral("bigDisplay"));
    setWindowTitle(QStringLiteral("Großanzeige – ") + caption);
    // Every pixel is painted, background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    resize(960, 600);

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
    connect(&singleClick, &QTimer::timeout, this, &BigDisplay::pressButton);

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
    return screenReaderForTesting.value_or(QAccessible::isActive());
}

void BigDisplay::setScreenReaderForTesting(std::optional<bool> listening)
{
    screenReaderForTesting = listening;
}

void BigDisplay::describe()
{
    setAccessibleName(
        QStringLiteral("Großanzeige ") + caption + QStringLiteral(": ") + draw.spokenText());
    setAccessibleDescription(draw.urnText());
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

void BigDisplay::pressButton()
{
    singleClick.stop();
    EventTrap::run(this, press);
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

void BigDisplay::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        // A held key presses once, as a held button does.
        if (!event->isAutoRepeat())
            pressButton();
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

void BigDisplay::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (releaseEndsDoubleClick) {
        releaseEndsDoubleClick = false;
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
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
        update();
        break;
    default:
        break;
    }
}
