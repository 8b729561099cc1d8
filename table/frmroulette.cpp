#include "table/frmroulette.h"

#include "assets/art.h"
#include "dialog/frmmb.h"
#include "platform/events.h"
#include "platform/flags.h"
#include "platform/fonts.h"
#include "platform/random.h"
#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "promo/exitpromotion.h"
#include "sound/modul.h"
#include "startup/settings.h"
#include "table/fieldareas.h"
#include "table/spincalc.h"
#include "wheel/frmgo.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDeadlineTimer>
#include <QPainter>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const QString kClick = QStringLiteral("SOUND7.WAV");
const QString kWinSound = QStringLiteral("gewinn.wav");
const QString kSorry = QStringLiteral("Sorry!");
const QString kBoardHint = QStringLiteral("gespielte Zahlen werden hier angezeigt");

// Why a standing could not be kept, in the player's words; %1 is the folder.
struct SaveProblem {
    int error;
    const char* text;
};
constexpr SaveProblem kSaveProblems[] = {
    {EACCES, "Im Ordner %1 dürfen Sie nichts speichern."},
    {EPERM, "Im Ordner %1 dürfen Sie nichts speichern."},
    {EROFS, "Der Ordner %1 ist schreibgeschützt."},
    {ENOSPC, "Im Ordner %1 ist kein Platz mehr frei."},
    {EDQUOT, "Im Ordner %1 ist kein Platz mehr frei."},
    {ENOTDIR, "Der Ordner %1 lässt sich nicht anlegen."},
    {EISDIR, "Im Ordner %1 liegt ein Ordner, wo der Spielstand hingehört."},
};

QString standingNotSavedText(const platform::SettingsWriteFailure& failure) {
    const auto known = std::find_if(std::begin(kSaveProblems), std::end(kSaveProblems),
                                    [&](const SaveProblem& p) { return p.error == failure.error; });
    const QString reason =
        known != std::end(kSaveProblems)
            ? QString::fromUtf8(known->text).arg(failure.folder)
            : QStringLiteral("Der Ordner %1 lässt sich nicht beschreiben (%2).")
                  .arg(failure.folder, QString::fromLocal8Bit(std::strerror(failure.error)));
    return QStringLiteral("Ihr Ergebnis konnte leider nicht gespeichert werden!\n") + reason;
}

const QColor kDisplayBlue(0, 48, 112);
const QColor kPlayBlue(0, 48, 150);
const QColor kBoardYellow(255, 255, 238);
const QColor kBoardRed(192, 0, 0);
const QColor kBoardGreen(0, 255, 0);

// How long the table waits before it clears bets that cannot be renewed. Nothing can end a
// payout then, so the wait only lets pending input and repaints through, and it sleeps between
// them: polling the queue round after round would keep a core busy for nothing.
constexpr int kRenewalWaitMs = 50;

// Colours for every colour group: the table is disabled while a win is counted, and its
// displays must not grey out meanwhile.
void setColours(QWidget* widget, const QColor& background, const QColor& text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, background);
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    widget->setPalette(palette);
}

QLineEdit* makeBox(QWidget* parent, const QRect& geometry, const QFont& font) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(geometry);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setCursor(Qt::ArrowCursor);
    box->setFont(font);
    box->setTextMargins(0, 0, 0, 0);
    return box;
}

QLineEdit* makeDisplay(QWidget* parent, const QRect& geometry, const QString& text) {
    QLineEdit* display = makeBox(parent, geometry, parent->font());
    display->setFrame(false);
    display->setAlignment(Qt::AlignCenter);
    setColours(display, kDisplayBlue, Qt::white);
    display->setText(text);
    return display;
}

QLabel* makeLabel(QWidget* parent, const QRect& geometry, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAttribute(Qt::WA_TranslucentBackground);
    setColours(label, Qt::transparent, Qt::white);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QRect& geometry, const QString& caption,
                        const QColor& colour) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: 2px outset %2;"
                       " border-radius: 3px; }"
                       "QPushButton:focus { border-color: %3; }"
                       "QPushButton:pressed { border-style: inset; }"
                       "QPushButton:disabled { color: rgb(120, 135, 165); }")
            .arg(colour.name(), colour.lighter(170).name(), colour.lighter(260).name()));
    return button;
}

platform::Image* makeImage(QWidget* parent, const QRect& geometry) {
    auto* image = new platform::Image(parent);
    image->setGeometry(geometry);
    return image;
}

int numberIn(const QLineEdit* display) {
    return display->text().trimmed().toInt();
}

void showNumber(QLineEdit* display, std::int32_t value) {
    display->setText(QString::number(value));
}

} // namespace

frmRoulette::frmRoulette(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral(" Roulette - Version 1.1"));
    setFixedSize(799, 531);
    setFont(platform::comicFont(12));

    createControls();
    loadPictures();
    connectControls();

    platform::random().seedFromClock();
    Chip = 0;
    Money = 100;
    showNumber(Text1, Money);
    resetBoard();
    showBoardHint();
    Command3->setFocus();
}

void frmRoulette::createControls() {
    const QFont boardFont = platform::comicFont(9.75, true);

    // Created bottom to top: the blank image only carries the chip cursor and must never
    // cover the table or the chips; the board and the chip box lie over the top edge of the table
    // picture.
    ImgBlank = makeImage(this, {0, 136, 681, 257});
    ImgBlank->setStretch(true);

    Picture1 = makeImage(this, {0, 16, 585, 360});
    // The areas only show chips; the layout itself decides which field a click bets on (the
    // wide areas over the dozens and even chances included), since the areas overlap and the
    // numbers' discs must win over the lines that reach onto them.
    for (std::size_t p = 0; p < Pic.size(); ++p) {
        Pic[p] = makeImage(Picture1, table::FieldAreas()[p]);
        Pic[p]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    Image15 = makeImage(Picture1, {8, 248, 32, 28});
    Image14 = makeImage(Picture1, {8, 288, 32, 28});
    Image13 = makeImage(Picture1, {8, 328, 32, 28});

    Picture2 = new QWidget(this);
    Picture2->setGeometry(536, 0, 56, 33);
    Picture2->setAutoFillBackground(true);
    setColours(Picture2, kDisplayBlue, Qt::white);
    Image16 = makeImage(Picture2, {10, 6, 32, 28});

    Zahlen1 = makeBox(this, table::kBoardStrip, platform::comicFont(9.75));
    Zahlen1->setFrame(false);
    for (std::size_t i = 0; i < Zahlen.size(); ++i) {
        Zahlen[i] = makeBox(this, table::BoardBoxes()[i], boardFont);
        Zahlen[i]->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    Zahlen[21]->hide();
    Zahlen[22]->hide();

    Image7 = makeImage(this, {683, 35, 96, 89});

    Label1 = makeLabel(this, {736, 152, 53, 23}, QStringLiteral("Ihr Pot"));
    Text1 = makeDisplay(this, {728, 176, 65, 35}, QStringLiteral("100"));
    Image2 = makeImage(this, {616, 184, 32, 28});
    Image3 = makeImage(this, {640, 216, 32, 28});
    Image1 = makeImage(this, {592, 224, 32, 28});
    Label2 = makeLabel(this, {605, 256, 54, 23}, QStringLiteral("Einsatz"));
    Text2 = makeDisplay(this, {600, 280, 65, 35}, QStringLiteral("0"));
    Label3 = makeLabel(this, {607, 328, 51, 23}, QStringLiteral("Gewinn"));
    Text3 = makeDisplay(this, {600, 352, 65, 35}, QStringLiteral("0"));

    Image12 = makeImage(this, {648, 96, 32, 32});
    Image11 = makeImage(this, {648, 128, 32, 32});
    Image10 = makeImage(this, {648, 160, 32, 32});
    Image9 = makeImage(this, {648, 192, 32, 32});
    Image6 = makeImage(this, {648, 224, 32, 28});
    Image5 = makeImage(this, {648, 256, 32, 28});
    Image4 = makeImage(this, {648, 288, 32, 28});
    for (platform::Image* hidden : {Image4, Image5, Image6, Image9, Image10, Image11, Image12})
        hidden->hide();
    for (std::size_t k = 0; k < H.size(); ++k) {
        H[k] = makeImage(this, {800, 0, 32, 28});
        H_N[k] = makeImage(this, {800, 0, 32, 28});
        H[k]->hide();
        H_N[k]->hide();
    }
    m_stakeImages = {Image1, Image4,  Image5,  Image6,  Image2,
                     Image9, Image10, Image11, Image12, Image3};
    m_chipChoices = {{{1, Image1, Image15}, {5, Image2, Image14}, {10, Image3, Image13}}};

    Command1 = makeButton(this, {32, 480, 153, 33}, QStringLiteral("Alles löschen"), kDisplayBlue);
    Command2 =
        makeButton(this, {224, 480, 185, 33}, QStringLiteral("Letztes Feld löschen"), kDisplayBlue);
    Command3 = makeButton(this, {448, 480, 153, 33}, QStringLiteral("Spielen"), kPlayBlue);
    Command4 = makeButton(this, {672, 480, 105, 33}, QStringLiteral("Beenden"), kDisplayBlue);
    // Only "Spielen" takes the focus from a click: Space after a click on "Alles löschen" must
    // play the bets again, not clear them. The others are still reached with Tab.
    for (QPushButton* button : {Command1, Command2, Command4})
        button->setFocusPolicy(Qt::TabFocus);
    setTabOrder(Command3, Command4);
    setTabOrder(Command4, Command1);
    setTabOrder(Command1, Command2);

    Timer1 = new platform::PreciseTimer(this);
    Timer2 = new platform::PreciseTimer(this);
    Timer3 = new platform::PreciseTimer(this);
    Timer3->setInterval(50);
}

void frmRoulette::connectControls() {
    using platform::Image;
    for (const ChipChoice& choice : m_chipChoices) {
        for (Image* image : {choice.control, choice.copyOnTable})
            connect(image, &Image::clicked, this, [this, v = choice.value] { SelectChip(v); });
    }
    connect(Image16, &Image::clicked, this, [this] { SelectChip(1); });
    connect(Picture1, &Image::clicked, this, [this](QPoint where) {
        const int field = table::FieldAt(where);
        if (field >= 0)
            PlaceChip(static_cast<std::int16_t>(field));
    });
    connect(Command1, &QPushButton::clicked, this, &frmRoulette::ClearAllBets);
    connect(Command2, &QPushButton::clicked, this, &frmRoulette::RemoveLastBet);
    connect(Command3, &QPushButton::clicked, this, &frmRoulette::Spin);
    connect(Image7, &Image::clicked, this, &frmRoulette::Spin);
    connect(Command4, &QPushButton::clicked, this, &frmRoulette::EndGame);
    connect(Timer1, &platform::PreciseTimer::timeout, this, &frmRoulette::CountUpTick);
    connect(Timer2, &platform::PreciseTimer::timeout, this, &frmRoulette::BlinkTick);
    connect(Timer3, &platform::PreciseTimer::timeout, this, &frmRoulette::StartScreenTick);
}

// The design's pictures, drawn for the screen the window is on; H_N takes the chips of the
// stakes 1 to 10 from the chip controls. Fields showing chips are redrawn too, since they hold
// copies of the old pictures.
void frmRoulette::loadPictures() {
    const qreal dpr = devicePixelRatioF();
    m_felt = art::felt(dpr);
    Picture1->setPicture(art::tableLayout(dpr));
    Image7->setPicture(art::smallWheel(dpr));
    for (const ChipChoice& choice : m_chipChoices) {
        choice.control->setPicture(art::chip(choice.value, dpr));
        choice.copyOnTable->setPicture(choice.control->picture());
    }
    Image16->setPicture(Image1->picture());
    for (int value : {2, 3, 4, 6, 7, 8, 9})
        m_stakeImages[static_cast<std::size_t>(value - 1)]->setPicture(art::chip(value, dpr));
    for (std::size_t k = 0; k < H.size(); ++k) {
        H[k]->setPicture(art::highlightedChip(static_cast<int>(k) + 1, dpr));
        H_N[k]->setPicture(m_stakeImages[k]->picture());
    }
    for (std::size_t p = 0; p < Pic.size(); ++p) {
        if (Stake[p] > 0)
            Pic[p]->setPicture(stakePicture(Stake[p]));
    }
}

void frmRoulette::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawPixmap(0, 0, m_felt);
}

void frmRoulette::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (const QScreen* where = screen())
        move(where->availableGeometry().center() - rect().center());
    if (QWindow* window = windowHandle()) {
        connect(window, &QWindow::screenChanged, this, [this] {
            if (!qFuzzyCompare(m_felt.devicePixelRatio(), devicePixelRatioF()))
                loadPictures();
        });
    }
    // Counted from the first showing, so the start screen opens over a visible table.
    Timer3->setEnabled(true);
}

// A spin cannot be left halfway, and once the window has gone nothing of it may go on: a close
// request during a spin is kept until the spin has ended, and the window then closes the
// ordinary way.
void frmRoulette::closeEvent(QCloseEvent* event) {
    if (m_spinRunning) {
        m_closeWhenSpun = true;
        event->ignore();
        return;
    }
    for (platform::PreciseTimer* timer : {Timer1, Timer2, Timer3})
        timer->setEnabled(false);
    // A finished game ends at once; a session that ends during the farewell closes the table
    // all the same, which must not turn into the ordinary closing.
    if (!m_finished)
        promo::ExitPromotion();
    event->accept();
}

void frmRoulette::StartScreenTick() {
    Timer3->setEnabled(false);
    if (OpenStartScreen)
        OpenStartScreen();
}

int frmRoulette::MB(const QString& strText, const QString& strTitel, std::int16_t Frage) {
    int result = 0;
    try {
        if (!m_mb)
            m_mb = new frmMB(this);
        m_mb->Load();
        m_mb->setWindowTitle(strTitel);
        m_mb->SetText(strText);
        if (Frage == platform::True) {
            m_mb->cmdOK->hide();
        } else {
            m_mb->cmdJa->hide();
            m_mb->cmdNein->hide();
        }
        platform::execModal(*m_mb);
        result = m_mb->Yes == platform::True ? 6 : 7;
    } catch (...) {
        // A message that cannot be shown is answered with the result reached so far.
    }
    focusSpielen();
    return result;
}

const frmRoulette::ChipChoice* frmRoulette::chipChoice(std::int16_t value) const {
    const auto found = std::find_if(m_chipChoices.begin(), m_chipChoices.end(),
                                    [value](const ChipChoice& c) { return c.value == value; });
    return found == m_chipChoices.end() ? nullptr : &*found;
}

const QPixmap& frmRoulette::stakePicture(std::int16_t stake) const {
    return m_stakeImages[static_cast<std::size_t>(stake - 1)]->picture();
}

std::int32_t frmRoulette::totalStake() const {
    return numberIn(Text2);
}

std::int32_t frmRoulette::pendingWin() const {
    return numberIn(Text3);
}

void frmRoulette::SelectChip(std::int16_t v) {
    const ChipChoice* choice = chipChoice(v);
    if (!choice)
        return;
    if (Money < v) {
        MB(QStringLiteral("Soviel ist nicht mehr zur Verfügung!"), kSorry, platform::False);
        return;
    }
    Modul::Sound(kClick, 1);
    const QPixmap& picture = choice->control->picture();
    const QCursor cursor(picture);
    for (QWidget* control : std::initializer_list<QWidget*>{
             Image1, Image2, Image3, Picture1, Picture2, ImgBlank, Label2, Label3, Text2, Text3,
             choice->copyOnTable, Image16})
        control->setCursor(cursor);
    SetBoardCursor(picture);
    Chip = v;
    Modul::Sound(kClick, 0);
}

void frmRoulette::DropChip() {
    Chip = 0;
    Modul::Sound(kClick, 0);
    for (QWidget* control :
         std::initializer_list<QWidget*>{Image1, Image2, Image3, Picture1, Picture2, ImgBlank,
                                         Label2, Label3, Image13, Image14, Image15, Image16})
        control->unsetCursor();
    Text2->setCursor(Qt::ArrowCursor);
    Text3->setCursor(Qt::ArrowCursor);
    SetBoardCursor(QPixmap());
}

// A full log makes room by forgetting its oldest entry: the placement still counts, and only
// "Letztes Feld löschen" can no longer reach back that far.
void frmRoulette::logPlacement(std::int16_t p) {
    if (PlaceCount > 0 && PlaceOrder[static_cast<std::size_t>(PlaceCount - 1)] == p)
        return;
    if (PlaceCount == rules::kFieldCount) {
        std::shift_left(PlaceOrder.begin(), PlaceOrder.end(), 1);
        --PlaceCount;
    }
    PlaceOrder[static_cast<std::size_t>(PlaceCount)] = p;
    ++PlaceCount;
}

void frmRoulette::PlaceChip(std::int16_t p) {
    auto& stake = Stake[static_cast<std::size_t>(p)];
    if (stake == rules::kMaxStake) {
        MB(QStringLiteral("Da ist bereits der Maximalbetrag gesetzt!"), kSorry, platform::False);
        return;
    }
    Modul::Sound(kClick, 1);
    logPlacement(p);
    Money -= Chip;
    showNumber(Text2, totalStake() + Chip);
    showNumber(Text1, Money);
    if (Chip == 0)
        MB(QStringLiteral("Vorher bitte einen Betrag wählen!"), QStringLiteral("Achtung"),
           platform::False);
    const int sum = stake + Chip;
    if (sum > rules::kMaxStake) {
        const int excess = sum - rules::kMaxStake;
        Money += excess;
        showNumber(Text2, totalStake() - excess);
        showNumber(Text1, Money);
        stake = rules::kMaxStake;
    } else {
        stake = static_cast<std::int16_t>(sum);
    }
    if (stake >= 1)
        Pic[static_cast<std::size_t>(p)]->setPicture(stakePicture(stake));
    DropChip();
}

void frmRoulette::ClearAllBets() {
    Stake.fill(0);
    PlaceOrder.fill(0);
    for (platform::Image* area : Pic)
        area->clearPicture();
    PlaceCount = 0;
    DropChip();
    Money = totalStake() + Money;
    showNumber(Text1, Money);
    Text2->setText(QStringLiteral("0"));
}

void frmRoulette::RemoveLastBet() {
    if (PlaceCount == 0)
        return;
    --PlaceCount;
    const auto field = static_cast<std::size_t>(PlaceOrder[static_cast<std::size_t>(PlaceCount)]);
    DropChip();
    Pic[field]->clearPicture();
    Money += Stake[field];
    showNumber(Text1, Money);
    showNumber(Text2, totalStake() - Stake[field]);
    Stake[field] = 0;
}

void frmRoulette::resetBoard() {
    for (QLineEdit* box : Zahlen) {
        box->clear();
        box->setCursor(Qt::ArrowCursor);
        setColours(box, kBoardYellow, Qt::black);
    }
    setColours(Zahlen1, kBoardYellow, Qt::black);
    Zahlen1->setAutoFillBackground(true);
}

void frmRoulette::showBoardHint() {
    Zahlen[0]->setText(kBoardHint);
    Zahlen[0]->raise();
    Zahlen[22]->raise();
}

void frmRoulette::AddToBoard(QString& text) {
    const double value = text.trimmed().toDouble();
    QColor colour = Qt::black;
    // Only a number of the wheel has a colour; rounding a text like "nan" or "1e300" to a
    // whole number would be undefined.
    if (value > -1 && value < 37 && rules::IsRed(static_cast<std::int16_t>(qRound(value))))
        colour = kBoardRed;
    if (value == 0.0)
        colour = kBoardGreen;
    if (!BoardStarted) {
        BoardStarted = true;
        Zahlen[0]->clear();
        Zahlen[0]->lower();
    } else {
        for (std::size_t i = table::kBoardEntries; i >= 1; --i) {
            Zahlen[i]->setText(Zahlen[i - 1]->text());
            Zahlen[i]->setPalette(Zahlen[i - 1]->palette());
        }
    }
    setColours(Zahlen[1], kBoardYellow, colour);
    if (text.size() == 1)
        text.prepend(QLatin1Char(' '));
    Zahlen[1]->setText(text);
}

void frmRoulette::SetBoardCursor(const QPixmap& picture) {
    const QCursor cursor = picture.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(picture);
    for (QLineEdit* box : Zahlen)
        box->setCursor(cursor);
    Zahlen1->setCursor(cursor);
}

bool frmRoulette::SettleBets() {
    WinCount = 0;
    const rules::Settlement settlement = rules::Settle(Stake, Zahl);
    for (std::int16_t field : settlement.winningFields)
        WinFields[static_cast<std::size_t>(WinCount++)] = field;
    showNumber(Text3, pendingWin() + settlement.credit);
    if (pendingWin() <= 0)
        return false;
    Modul::Sound(kWinSound, 1);
    setEnabled(false);
    Command1->setEnabled(false);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    PayoutDone = false;
    Command4->setEnabled(false);
    Timer1->setInterval(5900);
    Timer1->setEnabled(true);
    Timer2->setInterval(1);
    Timer2->setEnabled(true);
    return true;
}

void frmRoulette::HighlightField(std::int16_t field) {
    const std::int16_t stake = Stake[static_cast<std::size_t>(field)];
    if (stake >= 1 && stake <= rules::kMaxStake)
        Pic[static_cast<std::size_t>(field)]->setPicture(
            H[static_cast<std::size_t>(stake - 1)]->picture());
}

void frmRoulette::RestoreField(std::int16_t field) {
    const std::int16_t stake = Stake[static_cast<std::size_t>(field)];
    if (stake >= 1 && stake <= rules::kMaxStake)
        Pic[static_cast<std::size_t>(field)]->setPicture(
            H_N[static_cast<std::size_t>(stake - 1)]->picture());
}

void frmRoulette::CountUpTick() {
    Modul::Sound(kClick, 0);
    std::int32_t pending = pendingWin();
    if (pending > 0) {
        --pending;
        showNumber(Text3, pending);
        ++Money;
        showNumber(Text1, Money);
        Timer1->setInterval(table::CountUpInterval(pending));
        Timer1->setEnabled(true);
        Modul::Sound(kClick, 1);
        return;
    }
    for (QPushButton* button : {Command1, Command2, Command3, Command4})
        button->setEnabled(true);
    PayoutDone = true;
    Timer1->setEnabled(false);
    Modul::Sound(kWinSound, 0);
}

void frmRoulette::BlinkTick() {
    Timer2->setInterval(250);
    Timer2->setEnabled(true);
    const std::span<const std::int16_t> fields = winningFields();
    if (!BlinkOn) {
        for (std::int16_t field : fields)
            HighlightField(field);
        BlinkOn = true;
    } else {
        BlinkOn = false;
        for (std::int16_t field : fields)
            RestoreField(field);
    }
    // The window itself is still disabled when the count-up ends, so ask about the button's
    // own switch.
    if (Command3->isEnabledTo(this)) {
        BlinkOn = false;
        for (std::int16_t field : fields)
            RestoreField(field);
        Timer2->setEnabled(false);
    }
}

// Disabling the table for the payout takes the focus away, and the toolkit hands it back to
// whichever control comes next; the player who presses Space to play again must find it here.
void frmRoulette::focusSpielen() {
    if (isEnabled() && Command3->isEnabled())
        Command3->setFocus();
}

void frmRoulette::Spin() {
    // A click that arrives while a spin waits for its count-up must not start a second one.
    if (m_spinRunning)
        return;
    m_spinRunning = true;
    const auto done = qScopeGuard([this] {
        m_spinRunning = false;
        focusSpielen();
        if (m_closeWhenSpun)
            close();
    });

    Played = true;
    DropChip();
    if (totalStake() == 0) {
        MB(QStringLiteral("Bitte erst einmal etwas setzen!"), kSorry, platform::False);
        return;
    }
    Zahl = table::StartPosition(platform::random().next());
    if (!m_go)
        m_go = new frmGo(Zahl, this);
    platform::execModal(*m_go);

    if (SettleBets())
        platform::processEventsUntil([this] { return PayoutDone; });
    Modul::Pause(12);
    Money -= totalStake();
    QString entry = QStringLiteral(" ") + QString::number(Zahl);
    AddToBoard(entry);
    if (pendingWin() + Money < 0)
        takeBackUnpayableBets();
    if (totalStake() == 0 && Money == 0) {
        EndGame();
        return;
    }
    showNumber(Text1, Money);
    setEnabled(true);
}

// The bets go back without a message and the game goes on with the balance from before the
// renewal. The table stays disabled while it waits, so no second spin can start inside this one.
void frmRoulette::takeBackUnpayableBets() {
    Money += totalStake();
    Text2->setText(QStringLiteral("0"));
    if (!PayoutDone) {
        const bool wasEnabled = isEnabled();
        setEnabled(false);
        const QDeadlineTimer deadline(kRenewalWaitMs, Qt::PreciseTimer);
        // Repeats so that a wake-up that comes a little early cannot leave the wait asleep.
        QTimer wake;
        wake.setTimerType(Qt::PreciseTimer);
        wake.start(kRenewalWaitMs);
        platform::processEventsUntil([&] { return PayoutDone || deadline.hasExpired(); });
        setEnabled(wasEnabled);
    }
    ClearAllBets();
}

void frmRoulette::EndGame() {
    showNumber(Text1, numberIn(Text2) + numberIn(Text1));
    if (!Played) {
        MB(QStringLiteral("Vielleicht das nächste Mal..."), QStringLiteral("Schade"),
           platform::False);
        close();
        return;
    }
    const table::GameType type = table::GameTypeOf(Spiel);
    const int result = numberIn(Text1) - type.startingStock;
    const QString title = QStringLiteral("Endstand");
    if (result < 0)
        MB(QStringLiteral("Sie haben leider %1 Jetons verspielt!").arg(-result), title,
           platform::False);
    else
        MB(QStringLiteral("Sie haben %1 Jetons in diesem Spiel gut gemacht!").arg(result), title,
           platform::False);
    // Told once, so that a player whose folder is broken does not count on a standing.
    if (!WriteSetting(type.key, QString::number(result)))
        MB(standingNotSavedText(platform::lastSettingsWriteFailure()), QStringLiteral("Achtung"),
           platform::False);
    FinishGame();
}

void frmRoulette::FinishGame() {
    m_finished = true;
    MB(QStringLiteral("Danke fürs Spielen :-)"), QStringLiteral("Spielende"), platform::False);
    platform::exitNow(0);
}
