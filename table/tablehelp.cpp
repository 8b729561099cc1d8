#include "table/tablehelp.h"

#include "assets/art.h"
#include "insight/fieldhelp.h"
#include "insight/german.h"
#include "insight/risk.h"
#include "outlook/outlookwindow.h"
#include "platform/events.h"
#include "platform/fonts.h"
#include "stats/statswindow.h"
#include "table/fieldareas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace table {
namespace {

const QColor kGold(255, 214, 90);
constexpr int kPopupDelayMs = 350;
// Field areas whose centres lie this close are on one line of the layout.
constexpr qreal kSameLine = 4;

// The dozens and the even chances are shown by their wide areas: the small ones only mark
// where their chips lie.
QRect fieldRect(int field) {
    if (field >= kWideAreaFirstField)
        return WideAreas()[static_cast<std::size_t>(field - kWideAreaFirstField)];
    return FieldAreas()[static_cast<std::size_t>(field)];
}

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// Screen readers ask these for the text of widgets whose name follows the game: a field
// reads "Plein 17, 3 Jetons" at the moment it is asked, however the chips got there.
using Describer = std::function<QString(QAccessible::Text)>;

QHash<QObject*, Describer>& describers() {
    static QHash<QObject*, Describer> registry;
    return registry;
}

class DescribedWidget : public QAccessibleWidget {
public:
    DescribedWidget(QWidget* widget, Describer describe)
        : QAccessibleWidget(widget, QAccessible::Button), m_describe(std::move(describe)) {}
    QString text(QAccessible::Text t) const override {
        const QString text = m_describe(t);
        return text.isNull() ? QAccessibleWidget::text(t) : text;
    }

private:
    Describer m_describe;
};

QAccessibleInterface* describedWidgetFactory(const QString&, QObject* object) {
    const auto found = describers().constFind(object);
    if (found == describers().constEnd() || !object->isWidgetType())
        return nullptr;
    return new DescribedWidget(static_cast<QWidget*>(object), *found);
}

void describe(QWidget* widget, Describer describer) {
    static const bool installed = [] {
        QAccessible::installFactory(describedWidgetFactory);
        return true;
    }();
    Q_UNUSED(installed);
    describers().insert(widget, std::move(describer));
    QObject::connect(widget, &QObject::destroyed, [widget] { describers().remove(widget); });
}

Describer fixed(const QString& name, const QString& description) {
    return [name, description](QAccessible::Text t) {
        if (t == QAccessible::Name)
            return name;
        if (t == QAccessible::Description)
            return description;
        return QString();
    };
}

// Lies over the betting layout, lets every click through to the fields below and draws only
// the help: the lit numbers of a field and the frame of the keyboard.
class FieldOverlay : public QWidget {
public:
    FieldOverlay(TableHelp& help, QWidget* layout) : QWidget(layout), m_help(help) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(layout->rect());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!m_help.showing())
            return;
        if (m_help.litField() >= 0) {
            QColor glow = kGold;
            glow.setAlpha(70);
            p.setBrush(glow);
            p.setPen(QPen(kGold, 2));
            for (std::int16_t n : m_help.litNumbers())
                p.drawEllipse(
                    QRectF(FieldAreas()[static_cast<std::size_t>(n)]).adjusted(1, 1, -1, -1));
        }
        const std::int16_t inHand = m_help.game().chipInHand();
        if (inHand > 0)
            paintChipInHand(p, inHand);
        if (m_help.frameActive()) {
            const QRectF frame = QRectF(fieldRect(m_help.frameField())).adjusted(-2, -2, 2, 2);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(0, 0, 0, 160), 5));
            p.drawRoundedRect(frame, 4, 4);
            p.setPen(QPen(Qt::white, 2.5));
            p.drawRoundedRect(frame, 4, 4);
            // The frame carries the chip that Space would place there.
            if (inHand > 0) {
                const QRectF carried(frame.right() - 12, frame.top() - 10, 22, 19);
                p.drawPixmap(carried, art::chip(inHand, devicePixelRatioF()),
                             QRectF(QPointF(), QSizeF(32, 28) * devicePixelRatioF()));
            }
        }
    }

private:
    // The tray's chip of the value in hand wears a gold ring, so the hand shows when the pointer
    // with its chip cursor is off the table or the keys play.
    void paintChipInHand(QPainter& p, std::int16_t value) {
        const TableHelp::Parts& ui = m_help.parts();
        const platform::Image* tray = value == 1   ? ui.oneChipOnTable
                                      : value == 5 ? ui.fiveChipOnTable
                                                   : ui.tenChipOnTable;
        const QRectF ring = QRectF(tray->geometry()).adjusted(-1.5, -2.5, 1.5, 2.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, 150), 4.5));
        p.drawEllipse(ring);
        p.setPen(QPen(kGold, 2.5));
        p.drawEllipse(ring);
    }

    TableHelp& m_help;
};

QPointF centre(const QRect& r) {
    return QRectF(r).center();
}

} // namespace

// The nearest line of fields ahead, then the field on it nearest the line of sight. Fields
// within 45 degrees of straight ahead come first, so that a move along the row of even chances
// does not jump to a dozen above it; when none lies there, the wider view still reaches the
// zero from the 1.
int FieldInDirection(int field, Direction direction) {
    struct Candidate {
        int field;
        qreal ahead;
        qreal aside;
    };
    const QPointF from = centre(fieldRect(field));
    std::vector<Candidate> inCone;
    std::vector<Candidate> anywhere;
    for (int candidate = 0; candidate < rules::kFieldCount; ++candidate) {
        const QPointF to = centre(fieldRect(candidate));
        const qreal dx = to.x() - from.x();
        const qreal dy = to.y() - from.y();
        Candidate c{candidate, 0, 0};
        switch (direction) {
        case Direction::Left:
            c.ahead = -dx, c.aside = std::abs(dy);
            break;
        case Direction::Right:
            c.ahead = dx, c.aside = std::abs(dy);
            break;
        case Direction::Up:
            c.ahead = -dy, c.aside = std::abs(dx);
            break;
        case Direction::Down:
            c.ahead = dy, c.aside = std::abs(dx);
            break;
        }
        // Areas on the same line are a few pixels apart; they do not lie ahead.
        if (c.ahead < kSameLine)
            continue;
        anywhere.push_back(c);
        if (c.aside <= c.ahead)
            inCone.push_back(c);
    }
    const std::vector<Candidate>& candidates = inCone.empty() ? anywhere : inCone;
    if (candidates.empty())
        return field;
    const qreal nearest =
        std::min_element(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
            return a.ahead < b.ahead;
        })->ahead;
    int best = field;
    qreal bestAside = 0;
    for (const Candidate& c : candidates) {
        if (c.ahead > nearest + kSameLine * 2)
            continue;
        if (best == field || c.aside < bestAside) {
            best = c.field;
            bestAside = c.aside;
        }
    }
    return best;
}

TableHelp::TableHelp(QWidget& table, const game::Game& game, const Parts& parts)
    : m_table(table), m_game(game), m_parts(parts) {
    const Parts& ui = m_parts;
    m_overlay = new FieldOverlay(*this, ui.layout);
    m_overlay->raise();

    m_popup = new QLabel(&table, Qt::ToolTip | Qt::FramelessWindowHint);
    m_popup->setTextFormat(Qt::RichText);
    m_popup->setFont(platform::comicFont(10.5));
    m_popup->setStyleSheet(QStringLiteral(
        "QLabel { background: rgb(0, 36, 88); color: white; border: 1px solid rgb(255, 214, 90);"
        " padding: 6px 10px; }"));
    m_popupDelay = new QTimer(this);
    m_popupDelay->setSingleShot(true);
    m_popupDelay->setTimerType(Qt::PreciseTimer);
    m_popupDelay->setInterval(kPopupDelayMs);

    m_statisticsButton = new QPushButton(QStringLiteral("Statistik"), &table);
    m_statisticsButton->setGeometry(697, 440, 80, 24);
    m_statisticsButton->setFont(platform::comicFont(9));
    // Reached with Tab after the four buttons, but a click leaves the focus on "Spielen".
    m_statisticsButton->setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(ui.removeLastButton, m_statisticsButton);
    m_statisticsButton->setStyleSheet(
        QStringLiteral("QPushButton { background: rgb(0, 48, 112); color: rgb(200, 214, 240);"
                       " border: 1px solid rgb(70, 100, 160); border-radius: 3px; }"
                       "QPushButton:hover { color: white; border-color: rgb(255, 214, 90); }"
                       "QPushButton:focus { color: white; border: 2px solid rgb(255, 214, 90); }"));
    connect(m_statisticsButton, &QPushButton::clicked, this, &TableHelp::showStatistics);
    m_outlookButton = new QPushButton(QStringLiteral("Prognose"), &table);
    m_outlookButton->setGeometry(611, 440, 80, 24);
    m_outlookButton->setFont(m_statisticsButton->font());
    m_outlookButton->setFocusPolicy(Qt::NoFocus);
    m_outlookButton->setStyleSheet(m_statisticsButton->styleSheet());
    connect(m_outlookButton, &QPushButton::clicked, this, &TableHelp::showOutlook);

    // The layout follows the pointer itself and names the field under it as a click there would
    // bet, whichever control lies on top.
    // Every control on it passes the pointer's moves on to it, which it only does when it
    // tracks them itself.
    ui.layout->setMouseTracking(true);
    for (QWidget* child : ui.layout->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setMouseTracking(true);
    ui.layout->installEventFilter(this);
    ui.smallWheel->installEventFilter(this);
    // Taking up or putting away a chip changes the layout's cursor; the mark of the chip in
    // hand follows it.
    connect(this, &TableHelp::chipInHandChanged, m_overlay, qOverload<>(&QWidget::update));
    // The help of a field under the pointer or in the frame follows its chips.
    connect(ui.stakeDisplay, &QLineEdit::textChanged, this, &TableHelp::refreshPopup);
    for (QObject* keys : std::initializer_list<QObject*>{
             &table, ui.clearAllButton, ui.removeLastButton, ui.spinButton, ui.endButton, m_overlay,
             m_statisticsButton, m_outlookButton})
        keys->installEventFilter(this);
    describeControls();
}

// The overlay and the popup show the help's state, so they go with it.
TableHelp::~TableHelp() {
    delete m_overlay;
    delete m_popup;
}

void TableHelp::turnChanged() {
    if (placing())
        return;
    m_hovered = -1;
    hidePopup();
    m_overlay->update();
}

QString TableHelp::fieldHelp(int field) const {
    return fromUtf8(insight::FieldHelp(field, m_game.stakeOn(field)));
}

QString TableHelp::riskHelp() const {
    return fromUtf8(insight::RiskText(insight::PreviewRisk(m_game)));
}

int TableHelp::litField() const {
    if (m_hovered >= 0)
        return m_hovered;
    return m_frameActive ? m_frameField : -1;
}

std::vector<std::int16_t> TableHelp::litNumbers() const {
    const int field = litField();
    return field < 0 ? std::vector<std::int16_t>{} : insight::CoveredNumbers(field);
}

// An open statistics window follows the game, so all its parts count the same spins.
void TableHelp::refreshStatistics() {
    if (m_statistics)
        m_statistics->refresh();
}

void TableHelp::toggleStatistics() {
    if (m_statistics && m_statistics->isVisible())
        m_statistics->close();
    else
        showStatistics();
}

stats::StatisticsWindow* TableHelp::statisticsWindow() const {
    return m_statistics;
}

outlook::OutlookWindow* TableHelp::outlookWindow() const {
    return m_outlook;
}

void TableHelp::showStatistics() {
    if (!m_statistics) {
        m_statistics = new stats::StatisticsWindow(m_game, &m_table);
        // F2 closes it again from inside, as it opened it from the table.
        m_statistics->installEventFilter(this);
    }
    m_statistics->refresh();
    // Opened over the table like every other window of the game; a window the player has left
    // open where it is stays there.
    if (!m_statistics->isVisible())
        platform::centreOverParent(*m_statistics);
    m_statistics->show();
    m_statistics->raise();
    m_statistics->activateWindow();
}

void TableHelp::showOutlook() {
    if (!m_outlook)
        m_outlook = new outlook::OutlookWindow(m_game, &m_table);
    m_outlook->refresh();
    m_outlook->show();
    m_outlook->raise();
    m_outlook->activateWindow();
}

bool TableHelp::showing() const {
    return placing();
}

// While no bets are placed, the keys do nothing at all: the table's buttons and the help's own
// keys alike.
bool TableHelp::eventFilter(QObject* watched, QEvent* event) {
    const Parts& ui = m_parts;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == m_statistics) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_F2 || key->modifiers() & ~Qt::KeypadModifier)
                return false;
            toggleStatistics();
            return true;
        }
        if (!placing())
            return true;
        return handleKey(watched, static_cast<QKeyEvent*>(event));
    case QEvent::CursorChange:
        if (watched == ui.layout)
            emit chipInHandChanged();
        break;
    case QEvent::Enter:
        if (watched == ui.smallWheel && placing() && m_table.isEnabled()) {
            const QRect wheel(ui.smallWheel->mapToGlobal(QPoint()), ui.smallWheel->size());
            showLater([this, wheel] { showPopup(riskHelp(), wheel); });
        }
        break;
    case QEvent::MouseMove:
        if (watched == ui.layout) {
            const int field =
                placing()
                    ? FieldAt(platform::pointerSpot(*ui.layout, *static_cast<QMouseEvent*>(event)))
                    : -1;
            if (field != m_hovered)
                hover(field);
        }
        break;
    case QEvent::Leave:
        if (watched == ui.smallWheel)
            hidePopup();
        else if (watched == ui.layout)
            hover(-1);
        break;
    case QEvent::MouseButtonPress:
        if (watched == ui.smallWheel)
            hidePopup();
        break;
    case QEvent::WindowDeactivate:
        if (watched == &m_table)
            hidePopup();
        break;
    case QEvent::EnabledChange:
        // While a win is counted in, the winning fields blink with nothing lit over them.
        if (watched == &m_table && !m_table.isEnabled()) {
            m_hovered = -1;
            hidePopup();
            m_overlay->update();
        }
        // Disabling the table for the payout takes the focus from "Spielen" and nothing gives
        // it back; a player at the keyboard must find it there when the table takes keys again.
        // Without a window manager the table may not count as active then, though it gets
        // the keys, so the focus is set on the table whatever the active window is.
        if (watched == &m_table && m_table.isEnabled())
            QTimer::singleShot(0, this, [this] {
                const QWidget* focus = m_table.focusWidget();
                if (m_table.isEnabled() && (!focus || !focus->isEnabled()))
                    m_parts.spinButton->setFocus(Qt::OtherFocusReason);
            });
        break;
    case QEvent::FocusOut:
        if (watched == m_overlay) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // A message box over the table takes the focus for a while and gives it back.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                leaveFrame();
        }
        break;
    default:
        break;
    }
    return false;
}

bool TableHelp::handleKey(QObject* watched, QKeyEvent* event) {
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Left:
        moveFrame(Direction::Left);
        return true;
    case Qt::Key_Right:
        moveFrame(Direction::Right);
        return true;
    case Qt::Key_Up:
        moveFrame(Direction::Up);
        return true;
    case Qt::Key_Down:
        moveFrame(Direction::Down);
        return true;
    case Qt::Key_1:
    case Qt::Key_5:
    case Qt::Key_0: {
        const auto value = static_cast<std::int16_t>(event->key() == Qt::Key_1   ? 1
                                                     : event->key() == Qt::Key_5 ? 5
                                                                                 : 10);
        emit chipWanted(value);
        if (m_game.chipInHand() == value && !m_frameActive)
            showFrame();
        return true;
    }
    case Qt::Key_Backspace:
        emit lastFieldBack();
        return true;
    case Qt::Key_F2:
        toggleStatistics();
        return true;
    case Qt::Key_F3:
        showOutlook();
        return true;
    case Qt::Key_Escape:
        // From any button too: Space must mean "Spielen" again, never "Beenden".
        emit chipPutAway();
        leaveFrame();
        m_parts.spinButton->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_Space:
        if (watched == m_overlay && m_frameActive && m_game.chipInHand() == 0) {
            if (!event->isAutoRepeat())
                m_parts.spinButton->click();
            return true;
        }
        [[fallthrough]];
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (watched != m_overlay || !m_frameActive)
            return false;
        if (!event->isAutoRepeat())
            placeInFrame();
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (watched != m_overlay)
            return false;
        leaveFrame();
        m_parts.spinButton->setFocus(Qt::TabFocusReason);
        return true;
    default:
        return false;
    }
}

void TableHelp::moveFrame(Direction direction) {
    // The first arrow only shows where the frame stands, so nothing moves unseen.
    if (m_frameActive)
        m_frameField = FieldInDirection(m_frameField, direction);
    showFrame();
}

void TableHelp::showFrame() {
    m_frameActive = true;
    m_overlay->setFocus(Qt::OtherFocusReason);
    m_overlay->update();
    showFieldPopup(m_frameField);
    QAccessibleEvent moved(m_overlay, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&moved);
}

void TableHelp::leaveFrame() {
    if (!m_frameActive)
        return;
    m_frameActive = false;
    hidePopup();
    m_overlay->update();
}

// A message about the placement takes the focus away for a while; the keys stay on the table
// afterwards, where Space with the chip placed presses "Spielen".
void TableHelp::placeInFrame() {
    emit placeWanted(static_cast<std::int16_t>(m_frameField));
    m_frameActive = true;
    m_overlay->setFocus(Qt::OtherFocusReason);
    m_overlay->update();
    showFieldPopup(m_frameField);
}

void TableHelp::hover(int field) {
    m_hovered = field;
    m_overlay->update();
    if (field >= 0) {
        showLater([this, field] {
            if (m_hovered == field)
                showFieldPopup(field);
        });
    } else if (m_frameActive) {
        showFieldPopup(m_frameField);
    } else {
        hidePopup();
    }
}

void TableHelp::showLater(const std::function<void()>& show) {
    disconnect(m_popupDelay, nullptr, this, nullptr);
    connect(m_popupDelay, &QTimer::timeout, this, show);
    m_popupDelay->start();
}

void TableHelp::refreshPopup() {
    if (!m_popup->isVisible())
        return;
    if (m_hovered >= 0)
        showFieldPopup(m_hovered);
    else if (m_frameActive)
        showFieldPopup(m_frameField);
}

QRect TableHelp::globalFieldRect(int field) const {
    const QWidget* layout = m_parts.layout;
    const QRect r = fieldRect(field);
    return QRect(layout->mapToGlobal(r.topLeft()), r.size());
}

void TableHelp::showFieldPopup(int field) {
    showPopup(fieldHelp(field), globalFieldRect(field));
}

// The first line is the heading; the popup lies below what it explains, or above it where the
// screen ends.
void TableHelp::showPopup(const QString& text, const QRect& near) {
    QStringList lines = text.split(QLatin1Char('\n'));
    QString html =
        QStringLiteral("<div style='font-weight: bold; color: rgb(255, 214, 90);'>%1</div>")
            .arg(lines.takeFirst().toHtmlEscaped());
    html += QStringLiteral("<table cellspacing='0' cellpadding='1'>");
    for (const QString& line : lines) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon < 0)
            html += QStringLiteral("<tr><td colspan='2'>%1</td></tr>").arg(line.toHtmlEscaped());
        else
            html += QStringLiteral("<tr><td style='color: rgb(170, 190, 230); padding-right: "
                                   "10px;'>%1</td><td>%2</td></tr>")
                        .arg(line.left(colon).toHtmlEscaped(), line.mid(colon + 2).toHtmlEscaped());
    }
    m_popup->setText(html + QStringLiteral("</table>"));
    m_popup->adjustSize();
    QPoint at(near.left(), near.bottom() + 6);
    // Kept within the table window, where the player is looking.
    const QRect table(m_table.mapToGlobal(QPoint()), m_table.size());
    at.setX(std::min(at.x(), table.right() - m_popup->width()));
    if (const QScreen* screen = m_table.screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(near.top() - 6 - m_popup->height());
        at.setX(std::clamp(at.x(), room.left(), room.right() - m_popup->width()));
    }
    m_popup->move(at);
    m_popup->show();
}

void TableHelp::hidePopup() {
    m_popupDelay->stop();
    m_popup->hide();
}

void TableHelp::describeControls() {
    const Parts& ui = m_parts;
    const auto fieldText = [this](int field) {
        return [this, field](QAccessible::Text t) {
            if (t == QAccessible::Name)
                return fromUtf8(insight::FieldName(field) + ", " +
                                insight::Chips(m_game.stakeOn(field)));
            if (t == QAccessible::Description)
                return fromUtf8(insight::PayoutText(field) + ", deckt " +
                                insight::NumberList(insight::CoveredNumbers(field), 37));
            return QString();
        };
    };
    for (std::size_t p = 0; p < ui.fieldAreas.size(); ++p)
        describe(ui.fieldAreas[p], fieldText(static_cast<int>(p)));
    describe(m_overlay, [this, fieldText](QAccessible::Text t) {
        if (m_frameActive)
            return fieldText(m_frameField)(t);
        return fixed(QStringLiteral("Spieltisch"),
                     QStringLiteral("Pfeiltasten w\u00e4hlen ein Feld"))(t);
    });
    describe(ui.layout,
             fixed(QStringLiteral("Spieltisch"),
                   QStringLiteral("151 Felder. Pfeiltasten w\u00e4hlen ein Feld, Leertaste oder "
                                  "Eingabe setzt den Jeton, Tab oder Escape f\u00fchrt zu den "
                                  "Kn\u00f6pfen zur\u00fcck")));
    describe(ui.cursorArea, fixed(QStringLiteral("Filz"), QString()));
    describe(ui.smallWheel, [this](QAccessible::Text t) {
        if (t == QAccessible::Name)
            return QStringLiteral("Kessel");
        if (t == QAccessible::Description)
            return QStringLiteral("Dreht wie \u201eSpielen\u201c. ") +
                   riskHelp().replace(QLatin1Char('\n'), QStringLiteral(". "));
        return QString();
    });
    struct Chip {
        QWidget* widget;
        int value;
        const char* key;
    };
    for (const Chip& chip :
         {Chip{ui.oneChip, 1, "1"}, Chip{ui.fiveChip, 5, "5"}, Chip{ui.tenChip, 10, "0"},
          Chip{ui.oneChipOnTable, 1, "1"}, Chip{ui.fiveChipOnTable, 5, "5"},
          Chip{ui.tenChipOnTable, 10, "0"}, Chip{ui.cornerChip, 1, "1"}})
        describe(chip.widget, fixed(QStringLiteral("Jeton %1").arg(chip.value),
                                    QStringLiteral("Nimmt einen Jeton zu %1 in die Hand (Taste %2)")
                                        .arg(chip.value)
                                        .arg(QLatin1String(chip.key))));
    struct Display {
        QLineEdit* display;
        QLabel* label;
        QString description;
    };
    for (const Display& d :
         {Display{ui.balanceDisplay, ui.balanceLabel, QStringLiteral("Jetons in Ihrer Hand")},
          Display{ui.stakeDisplay, ui.stakeLabel, QStringLiteral("Jetons auf dem Tisch")},
          Display{ui.winDisplay, ui.winLabel,
                  QStringLiteral("Gewinn, der noch in den Pot gez\u00e4hlt wird")}}) {
        const auto name = [d] {
            d.display->setAccessibleName(d.label->text() + QLatin1Char(' ') + d.display->text());
        };
        name();
        connect(d.display, &QLineEdit::textChanged, this, name);
        d.display->setAccessibleDescription(d.description);
    }
    ui.clearAllButton->setAccessibleDescription(QStringLiteral("Nimmt alle Jetons vom Tisch"));
    ui.removeLastButton->setAccessibleDescription(QStringLiteral(
        "Nimmt die Jetons des zuletzt besetzten Feldes zur\u00fcck (R\u00fccktaste)"));
    ui.spinButton->setAccessibleDescription(QStringLiteral("Dreht den Kessel (Leertaste)"));
    ui.endButton->setAccessibleDescription(QStringLiteral("Beendet das Spiel"));
    m_statisticsButton->setAccessibleName(QStringLiteral("Statistik"));
    m_statisticsButton->setAccessibleDescription(
        QStringLiteral("Zahlen, Verlauf und Fairness dieses Spiels (F2)"));
    m_outlookButton->setAccessibleName(QStringLiteral("Prognose"));
    m_outlookButton->setAccessibleDescription(
        QStringLiteral("Wohin diese Eins\u00e4tze \u00fcber viele Drehungen f\u00fchren (F3)"));
    ui.boardStrip->setAccessibleName(QStringLiteral("Tafel der gespielten Zahlen"));
    ui.boardBoxes[0]->setAccessibleName(QStringLiteral("Hinweis der Zahlentafel"));
    for (std::size_t i = 1; i < ui.boardBoxes.size(); ++i) {
        ui.boardBoxes[i]->setAccessibleName(QStringLiteral("Gespielte Zahl %1").arg(i));
        ui.boardBoxes[i]->setAccessibleDescription(i == 1 ? QStringLiteral("die neueste")
                                                          : QString());
    }
}

} // namespace table
