#include "table/frmroulette.h"

#include "assets/art.h"
#include "dialog/frmmb.h"
#include "platform/events.h"
#include "platform/fonts.h"
#include "platform/logging.h"
#include "platform/random.h"
#include "platform/sessionend.h"
#include "platform/settingsbackend.h"
#include "platform/system.h"
#include "promo/exitpromotion.h"
#include "settings/gamejournal.h"
#include "settings/recordstore.h"
#include "settings/settings.h"
#include "sound/modul.h"
#include "table/fieldareas.h"
#include "table/logging.h"
#include "table/tablehelp.h"
#include "wheel/frmgo.h"

#include <QCloseEvent>
#include <QCursor>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <exception>

namespace {

const QString kClick = QStringLiteral("SOUND7.WAV");
const QString kWinSound = QStringLiteral("gewinn.wav");
const QString kSorry = QStringLiteral("Sorry!");
const QString kBoardHint = QStringLiteral("gespielte Zahlen werden hier angezeigt");

QString standingNotSavedText(const platform::SettingsWriteFailure& failure) {
    return QStringLiteral("Ihr Ergebnis konnte leider nicht gespeichert werden!\n") +
           settings::WriteFailureReason(failure);
}

const QColor kDisplayBlue(0, 48, 112);
const QColor kPlayBlue(0, 48, 150);
const QColor kBoardYellow(255, 255, 238);
const QColor kBoardRed(192, 0, 0);
// The zero's green on the layout: the board's light green read badly on its white boxes.
const QColor kBoardGreen(18, 140, 64);

// Behind "Ihr Pot" and the balance display.
constexpr QPoint kPotPlaqueAt(723, 147);

// The rest after a spin's count-up before the bets are renewed.
constexpr int kPauseAfterSpinMs = 1200;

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
        // Every button wears the same quiet rim; only the focus is gold, so the button that
        // Space presses is the one that stands out, and "Spielen" only while it has the focus.
        QStringLiteral("QPushButton { background: %1; color: white; border: 2px outset %2;"
                       " border-radius: 3px; }"
                       "QPushButton:focus { border: 3px solid rgb(255, 214, 90); }"
                       "QPushButton:pressed { border-style: inset; }"
                       "QPushButton:disabled { color: rgb(120, 135, 165); }")
            .arg(colour.name(), kDisplayBlue.lighter(150).name()));
    return button;
}

platform::Image* makeImage(QWidget* parent, const QRect& geometry) {
    auto* image = new platform::Image(parent);
    image->setGeometry(geometry);
    return image;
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

    m_journal = std::make_unique<settings::GameJournal>();
    m_go = new frmGo(this);
    connect(m_go, &frmGo::spun, this, &frmRoulette::WheelStopped);
    m_help = std::make_unique<table::TableHelp>(*this, m_game, helpParts());
    connectHelp();

    platform::random().seedFromClock();
    showBalance();
    resetBoard();
    showBoardHint();
    m_ui.spinButton->setFocus();
}

frmRoulette::~frmRoulette() = default;

void frmRoulette::createControls() {
    const QFont boardFont = platform::comicFont(9.75, true);
    Controls& ui = m_ui;

    // Created bottom to top: the cursor area only carries the chip cursor and must never
    // cover the table or the chips; the board and the chip box lie over the top edge of the table
    // picture.
    ui.cursorArea = makeImage(this, {0, 136, 681, 257});
    ui.cursorArea->setStretch(true);

    ui.layout = makeImage(this, {0, 16, 585, 360});
    ui.winningMarker = makeImage(ui.layout, {0, 0, 18, 18});
    ui.winningMarker->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui.winningMarker->hide();
    // The areas only show chips; the layout itself decides which field a click bets on (the
    // wide areas over the dozens and even chances included), since the areas overlap and the
    // numbers' discs must win over the lines that reach onto them.
    for (std::size_t p = 0; p < ui.fieldAreas.size(); ++p) {
        ui.fieldAreas[p] = makeImage(ui.layout, table::FieldAreas()[p]);
        ui.fieldAreas[p]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    ui.oneChipOnTable = makeImage(ui.layout, {8, 248, 32, 28});
    ui.fiveChipOnTable = makeImage(ui.layout, {8, 288, 32, 28});
    ui.tenChipOnTable = makeImage(ui.layout, {8, 328, 32, 28});

    // A wooden holder at the end of the board, of the rail's wood, so the chip in it reads as
    // one to pick up like those in the tray.
    ui.cornerChipBox = makeImage(this, {536, 0, 56, 33});
    ui.cornerChip = makeImage(ui.cornerChipBox, {10, 6, 32, 28});

    ui.boardStrip = makeBox(this, table::kBoardStrip, platform::comicFont(9.75));
    ui.boardStrip->setFrame(false);
    for (std::size_t i = 0; i < ui.boardBoxes.size(); ++i) {
        ui.boardBoxes[i] = makeBox(this, table::BoardBoxes()[i], boardFont);
        ui.boardBoxes[i]->setAlignment(i == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
    }
    ui.boardBoxes[21]->hide();
    ui.boardBoxes[22]->hide();

    ui.smallWheel = makeImage(this, {683, 35, 96, 89});

    ui.balanceLabel = makeLabel(this, {736, 152, 53, 23}, QStringLiteral("Ihr Pot"));
    ui.balanceDisplay = makeDisplay(this, {728, 176, 65, 35}, QStringLiteral("100"));
    ui.fiveChip = makeImage(this, {616, 184, 32, 28});
    ui.tenChip = makeImage(this, {640, 216, 32, 28});
    ui.oneChip = makeImage(this, {592, 224, 32, 28});
    ui.stakeLabel = makeLabel(this, {605, 256, 54, 23}, QStringLiteral("Einsatz"));
    ui.stakeDisplay = makeDisplay(this, {600, 280, 65, 35}, QStringLiteral("0"));
    ui.winLabel = makeLabel(this, {607, 328, 51, 23}, QStringLiteral("Gewinn"));
    ui.winDisplay = makeDisplay(this, {600, 352, 65, 35}, QStringLiteral("0"));

    // The pictures of the other stakes lie hidden in a column beside the table, created from the
    // top: the chips of 9, 8, 7, 6, 4, 3 and 2.
    struct HiddenStakeChip {
        int stake;
        QRect geometry;
    };
    static constexpr std::array<HiddenStakeChip, 7> kHiddenStakeChips{{
        {9, {648, 96, 32, 32}},
        {8, {648, 128, 32, 32}},
        {7, {648, 160, 32, 32}},
        {6, {648, 192, 32, 32}},
        {4, {648, 224, 32, 28}},
        {3, {648, 256, 32, 28}},
        {2, {648, 288, 32, 28}},
    }};
    for (const HiddenStakeChip& hidden : kHiddenStakeChips) {
        platform::Image* image = makeImage(this, hidden.geometry);
        image->hide();
        ui.stakeChips[static_cast<std::size_t>(hidden.stake - 1)] = image;
    }
    ui.stakeChips[0] = ui.oneChip;
    ui.stakeChips[4] = ui.fiveChip;
    ui.stakeChips[9] = ui.tenChip;
    for (std::size_t k = 0; k < ui.highlightedChips.size(); ++k) {
        ui.highlightedChips[k] = makeImage(this, {800, 0, 32, 28});
        ui.normalChips[k] = makeImage(this, {800, 0, 32, 28});
        ui.highlightedChips[k]->hide();
        ui.normalChips[k]->hide();
    }
    m_chipChoices = {{{1, ui.oneChip, ui.oneChipOnTable},
                      {5, ui.fiveChip, ui.fiveChipOnTable},
                      {10, ui.tenChip, ui.tenChipOnTable}}};

    ui.clearAllButton =
        makeButton(this, {32, 480, 153, 33}, QStringLiteral("Alles löschen"), kDisplayBlue);
    ui.removeLastButton =
        makeButton(this, {224, 480, 185, 33}, QStringLiteral("Letztes Feld löschen"), kDisplayBlue);
    ui.spinButton = makeButton(this, {448, 480, 153, 33}, QStringLiteral("Spielen"), kPlayBlue);
    ui.endButton = makeButton(this, {672, 480, 105, 33}, QStringLiteral("Beenden"), kDisplayBlue);
    // Only "Spielen" takes the focus from a click: Space after a click on "Alles löschen" must
    // play the bets again, not clear them. The others are still reached with Tab.
    for (QPushButton* button : {ui.clearAllButton, ui.removeLastButton, ui.endButton})
        button->setFocusPolicy(Qt::TabFocus);
    setTabOrder(ui.spinButton, ui.endButton);
    setTabOrder(ui.endButton, ui.clearAllButton);
    setTabOrder(ui.clearAllButton, ui.removeLastButton);

    ui.countUpTimer = new platform::PreciseTimer(this);
    ui.blinkTimer = new platform::PreciseTimer(this);
    ui.startScreenTimer = new platform::PreciseTimer(this);
    ui.startScreenTimer->setInterval(50);
    ui.pauseTimer = new platform::PreciseTimer(this);
    ui.pauseTimer->setInterval(kPauseAfterSpinMs);
}

void frmRoulette::connectControls() {
    using platform::Image;
    const Controls& ui = m_ui;
    for (const ChipChoice& choice : m_chipChoices) {
        for (Image* image : {choice.control, choice.copyOnTable})
            connect(image, &Image::clicked, this, [this, v = choice.value] { SelectChip(v); });
    }
    connect(ui.cornerChip, &Image::clicked, this, [this] { SelectChip(1); });
    connect(ui.layout, &Image::clicked, this, [this](QPointF where) {
        const int field = table::FieldAt(where);
        if (field >= 0)
            PlaceChip(static_cast<std::int16_t>(field));
    });
    connect(ui.clearAllButton, &QPushButton::clicked, this, &frmRoulette::ClearAllBets);
    connect(ui.removeLastButton, &QPushButton::clicked, this, &frmRoulette::RemoveLastBet);
    connect(ui.spinButton, &QPushButton::clicked, this, &frmRoulette::Spin);
    connect(ui.smallWheel, &Image::clicked, this, &frmRoulette::Spin);
    // Ending is the player's to ask only between spins; a spin ends the game itself when
    // nothing is left.
    connect(ui.endButton, &QPushButton::clicked, this, [this] {
        if (m_game.placingBets())
            EndGame();
    });
    connect(ui.countUpTimer, &platform::PreciseTimer::timeout, this, &frmRoulette::CountUpTick);
    connect(ui.blinkTimer, &platform::PreciseTimer::timeout, this, &frmRoulette::BlinkTick);
    connect(ui.startScreenTimer, &platform::PreciseTimer::timeout, this,
            &frmRoulette::StartScreenTick);
    connect(ui.pauseTimer, &platform::PreciseTimer::timeout, this, &frmRoulette::PauseTick);
}

table::TableHelp::Parts frmRoulette::helpParts() const {
    const Controls& ui = m_ui;
    table::TableHelp::Parts parts;
    parts.layout = ui.layout;
    parts.smallWheel = ui.smallWheel;
    parts.cursorArea = ui.cursorArea;
    parts.fieldAreas = ui.fieldAreas;
    parts.oneChip = ui.oneChip;
    parts.fiveChip = ui.fiveChip;
    parts.tenChip = ui.tenChip;
    parts.oneChipOnTable = ui.oneChipOnTable;
    parts.fiveChipOnTable = ui.fiveChipOnTable;
    parts.tenChipOnTable = ui.tenChipOnTable;
    parts.cornerChip = ui.cornerChip;
    parts.balanceDisplay = ui.balanceDisplay;
    parts.stakeDisplay = ui.stakeDisplay;
    parts.winDisplay = ui.winDisplay;
    parts.balanceLabel = ui.balanceLabel;
    parts.stakeLabel = ui.stakeLabel;
    parts.winLabel = ui.winLabel;
    parts.clearAllButton = ui.clearAllButton;
    parts.removeLastButton = ui.removeLastButton;
    parts.spinButton = ui.spinButton;
    parts.endButton = ui.endButton;
    parts.boardStrip = ui.boardStrip;
    parts.boardBoxes = ui.boardBoxes;
    return parts;
}

void frmRoulette::connectHelp() {
    table::TableHelp* help = m_help.get();
    connect(help, &table::TableHelp::chipWanted, this, &frmRoulette::SelectChip);
    connect(help, &table::TableHelp::chipPutAway, this, &frmRoulette::DropChip);
    connect(help, &table::TableHelp::placeWanted, this, &frmRoulette::PlaceChip);
    connect(help, &table::TableHelp::lastFieldBack, this, &frmRoulette::RemoveLastBet);
}

// The design's pictures, drawn for the screen the window is on; the plain picture table takes
// the chips of the stakes 1 to 10 from the chip controls. Fields showing chips are redrawn too,
// since they hold copies of the old pictures.
void frmRoulette::loadPictures() {
    const Controls& ui = m_ui;
    const qreal dpr = devicePixelRatioF();
    m_felt = art::felt(dpr);
    ui.layout->setPicture(art::tableLayout(dpr));
    ui.smallWheel->setPicture(art::smallWheel(dpr));
    ui.winningMarker->setPicture(art::winningMarker(dpr));
    m_potPlaque = art::potPlaque(dpr);
    ui.cornerChipBox->setPicture(art::chipWell(dpr));
    for (const ChipChoice& choice : m_chipChoices) {
        choice.control->setPicture(art::chip(choice.value, dpr));
        choice.copyOnTable->setPicture(choice.control->picture());
    }
    ui.cornerChip->setPicture(ui.oneChip->picture());
    for (int value : {2, 3, 4, 6, 7, 8, 9})
        ui.stakeChips[static_cast<std::size_t>(value - 1)]->setPicture(art::chip(value, dpr));
    for (std::size_t k = 0; k < ui.highlightedChips.size(); ++k) {
        ui.highlightedChips[k]->setPicture(art::highlightedChip(static_cast<int>(k) + 1, dpr));
        ui.normalChips[k]->setPicture(ui.stakeChips[k]->picture());
    }
    for (std::size_t p = 0; p < ui.fieldAreas.size(); ++p) {
        const std::int16_t stake = m_game.stakeOn(static_cast<int>(p));
        if (stake > 0)
            ui.fieldAreas[p]->setPicture(stakePicture(stake));
    }
}

void frmRoulette::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.drawPixmap(0, 0, m_felt);
    // The balance sits on the rail's edge; the plaque makes that its place.
    painter.drawPixmap(kPotPlaqueAt, m_potPlaque);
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
    m_ui.startScreenTimer->setEnabled(true);
}

// A spin cannot be left halfway: a close request during a spin is kept until the spin has
// ended, and the window then closes the ordinary way.
void frmRoulette::closeEvent(QCloseEvent* event) {
    if (spinRunning()) {
        m_closeWhenSpun = true;
        event->ignore();
        return;
    }
    for (platform::PreciseTimer* timer :
         {m_ui.countUpTimer, m_ui.blinkTimer, m_ui.startScreenTimer, m_ui.pauseTimer})
        timer->setEnabled(false);
    // Once the player has chosen "Beenden" on a played game, nothing but the program's end
    // follows: a session that ends while the result is still being told closes the table all
    // the same, which must neither lose that result nor turn into the ordinary closing.
    // A session that ends is the player leaving, not closing the table, so it never starts the
    // promotion: at an idle table as during a spin, which ends with the program. A program
    // started while the session goes away would be killed with it or outlive it.
    // A session that ends keeps the journal: the game was left, not ended, and the next start
    // offers it again.
    bool journalKept = true;
    if (m_finished) {
        journalKept = !storeStanding();
    } else if (!platform::sessionEnding()) {
        m_journal->remove();
        journalKept = false;
        promo::ExitPromotion();
    }
    // The close box counts the game as "Beenden" would have scored it. A game its journal still
    // keeps is recorded when it ends after a later start: recorded now too, it would count twice.
    if (!journalKept)
        RecordGame();
    event->accept();
}

void frmRoulette::StartScreenTick() {
    m_ui.startScreenTimer->setEnabled(false);
    if (OpenStartScreen)
        OpenStartScreen();
}

void frmRoulette::ChooseGame(std::int16_t gameType) {
    if (m_game.choose(gameType))
        showBalance();
}

void frmRoulette::ChooseGame(std::int16_t gameType, std::int32_t stock) {
    m_game.choose(gameType, stock);
    showBalance();
}

frmRoulette::Answer frmRoulette::MB(const QString& strText, const QString& strTitel, Ask Frage) {
    Answer result = Answer::NotShown;
    try {
        if (!m_mb)
            m_mb = new frmMB(this);
        m_mb->Load();
        m_mb->setWindowTitle(strTitel);
        m_mb->SetText(strText);
        if (Frage == Ask::Question) {
            m_mb->cmdOK->hide();
        } else {
            m_mb->cmdJa->hide();
            m_mb->cmdNein->hide();
        }
        platform::execModal(*m_mb);
        result = m_mb->Yes ? Answer::Yes : Answer::No;
    } catch (const std::exception& error) {
        // Only making the window can fail (out of memory). The game goes on as if the message
        // had been read: a question counts as neither answer, so nothing is done on its behalf.
        platform::logFailure(lcGame, "message",
                             QStringLiteral("The message \"%1\" (%2) could not be shown: %3")
                                 .arg(strText, strTitel, QString::fromLocal8Bit(error.what())));
    }
    focusSpinButton();
    return result;
}

const frmRoulette::ChipChoice* frmRoulette::chipChoice(std::int16_t value) const {
    const auto found = std::find_if(m_chipChoices.begin(), m_chipChoices.end(),
                                    [value](const ChipChoice& c) { return c.value == value; });
    return found == m_chipChoices.end() ? nullptr : &*found;
}

const QPixmap& frmRoulette::stakePicture(std::int16_t stake) const {
    return m_ui.stakeChips[static_cast<std::size_t>(stake - 1)]->picture();
}

void frmRoulette::showBalance() {
    m_ui.balanceDisplay->setText(QString::number(m_game.balance()));
}

void frmRoulette::showStake() {
    m_ui.stakeDisplay->setText(QString::number(m_game.totalStake()));
}

void frmRoulette::showWin() {
    m_ui.winDisplay->setText(QString::number(m_game.pendingWin()));
}

bool frmRoulette::spinRunning() const {
    return !m_game.placingBets() && m_game.phase() != game::Phase::GameOver;
}

void frmRoulette::SelectChip(std::int16_t v) {
    const ChipChoice* choice = chipChoice(v);
    if (!choice)
        return;
    const game::ChipTaken taken = m_game.takeChip(v);
    if (taken == game::ChipTaken::NotNow)
        return;
    if (taken == game::ChipTaken::NotCovered) {
        MB(QStringLiteral("Soviel ist nicht mehr zur Verfügung!"), kSorry, Ask::Notice);
        return;
    }
    const Controls& ui = m_ui;
    Modul::Sound(kClick, 1);
    const QPixmap& picture = choice->control->picture();
    const QCursor cursor(picture);
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui.oneChip, ui.fiveChip, ui.tenChip, ui.layout, ui.cornerChipBox, ui.cursorArea,
             ui.stakeLabel, ui.winLabel, ui.stakeDisplay, ui.winDisplay, choice->copyOnTable,
             ui.cornerChip})
        control->setCursor(cursor);
    SetBoardCursor(picture);
    Modul::Sound(kClick, 0);
}

void frmRoulette::DropChip() {
    if (m_game.dropChip())
        showChipDropped();
}

// The chip cursor goes and the chip's click stops, also when the game has already put the chip
// away itself as a spin began.
void frmRoulette::showChipDropped() {
    const Controls& ui = m_ui;
    Modul::Sound(kClick, 0);
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui.oneChip, ui.fiveChip, ui.tenChip, ui.layout, ui.cornerChipBox, ui.cursorArea,
             ui.stakeLabel, ui.winLabel, ui.tenChipOnTable, ui.fiveChipOnTable, ui.oneChipOnTable,
             ui.cornerChip})
        control->unsetCursor();
    ui.stakeDisplay->setCursor(Qt::ArrowCursor);
    ui.winDisplay->setCursor(Qt::ArrowCursor);
    SetBoardCursor(QPixmap());
}

void frmRoulette::PlaceChip(std::int16_t p) {
    const game::Placement placement = m_game.placeChip(p);
    if (placement.outcome == game::Placement::Outcome::NotNow ||
        placement.outcome == game::Placement::Outcome::NoSuchField)
        return;
    if (placement.outcome == game::Placement::Outcome::FieldFull) {
        MB(QStringLiteral("Da ist bereits der Maximalbetrag gesetzt!"), kSorry, Ask::Notice);
        return;
    }
    Modul::Sound(kClick, 1);
    showStake();
    showBalance();
    if (placement.outcome == game::Placement::Outcome::NoChipInHand)
        MB(QStringLiteral("Vorher bitte einen Betrag wählen!"), QStringLiteral("Achtung"),
           Ask::Notice);
    if (placement.stake >= 1) {
        m_ui.fieldAreas[static_cast<std::size_t>(p)]->setPicture(stakePicture(placement.stake));
        m_ui.winningMarker->hide();
    }
    DropChip();
    journalChange();
}

void frmRoulette::ClearAllBets() {
    if (!m_game.clearAll())
        return;
    showTableCleared();
    journalChange();
}

void frmRoulette::showTableCleared() {
    for (platform::Image* area : m_ui.fieldAreas)
        area->clearPicture();
    showChipDropped();
    showBalance();
    showStake();
}

void frmRoulette::RemoveLastBet() {
    const game::Removal removal = m_game.removeLast();
    if (!removal)
        return;
    showChipDropped();
    m_ui.fieldAreas[static_cast<std::size_t>(removal.field)]->clearPicture();
    showBalance();
    showStake();
    journalChange();
}

void frmRoulette::resetBoard() {
    for (QLineEdit* box : m_ui.boardBoxes) {
        box->clear();
        box->setCursor(Qt::ArrowCursor);
        setColours(box, kBoardYellow, Qt::black);
    }
    setColours(m_ui.boardStrip, kBoardYellow, Qt::black);
    m_ui.boardStrip->setAutoFillBackground(true);
}

void frmRoulette::showBoardHint() {
    m_ui.boardBoxes[0]->setText(kBoardHint);
    m_ui.boardBoxes[0]->raise();
    m_ui.boardBoxes[22]->raise();
}

// The board draws the game's last numbers, newest in box 1, each in the colour of its pocket.
void frmRoulette::AddToBoard(std::int16_t number) {
    m_game.addToBoard(number);
    showBoard();
}

void frmRoulette::showBoard() {
    if (!m_game.board().empty()) {
        m_ui.boardBoxes[0]->clear();
        m_ui.boardBoxes[0]->lower();
    }
    const std::span<const std::int16_t> numbers = m_game.board();
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::int16_t n = numbers[i];
        const QColor colour = n == 0 ? kBoardGreen : rules::IsRed(n) ? kBoardRed : Qt::black;
        QLineEdit* box = m_ui.boardBoxes[i + 1];
        setColours(box, kBoardYellow, colour);
        box->setText(QStringLiteral(" ") + QString::number(n));
    }
}

void frmRoulette::SetBoardCursor(const QPixmap& picture) {
    const QCursor cursor = picture.isNull() ? QCursor(Qt::ArrowCursor) : QCursor(picture);
    for (QLineEdit* box : m_ui.boardBoxes)
        box->setCursor(cursor);
    m_ui.boardStrip->setCursor(cursor);
}

bool frmRoulette::SettleBets(std::int16_t number) {
    const bool won = m_game.settle(number);
    showWin();
    m_help->refreshStatistics();
    if (!won)
        return false;
    showCountUp();
    return true;
}

void frmRoulette::showCountUp() {
    const Controls& ui = m_ui;
    Modul::Sound(kWinSound, 1);
    setEnabled(false);
    ui.clearAllButton->setEnabled(false);
    ui.removeLastButton->setEnabled(false);
    ui.spinButton->setEnabled(false);
    ui.endButton->setEnabled(false);
    ui.countUpTimer->setInterval(5900);
    ui.countUpTimer->setEnabled(true);
    ui.blinkTimer->setInterval(1);
    ui.blinkTimer->setEnabled(true);
}

void frmRoulette::HighlightField(std::int16_t field) {
    const std::int16_t stake = m_game.stakeOn(field);
    if (stake >= 1 && stake <= rules::kMaxStake)
        m_ui.fieldAreas[static_cast<std::size_t>(field)]->setPicture(
            m_ui.highlightedChips[static_cast<std::size_t>(stake - 1)]->picture());
}

void frmRoulette::RestoreField(std::int16_t field) {
    const std::int16_t stake = m_game.stakeOn(field);
    if (stake >= 1 && stake <= rules::kMaxStake)
        m_ui.fieldAreas[static_cast<std::size_t>(field)]->setPicture(
            m_ui.normalChips[static_cast<std::size_t>(stake - 1)]->picture());
}

void frmRoulette::CountUpTick() {
    const Controls& ui = m_ui;
    Modul::Sound(kClick, 0);
    if (m_game.countUpStep()) {
        showWin();
        showBalance();
        ui.countUpTimer->setInterval(game::CountUpInterval(m_game.pendingWin()));
        ui.countUpTimer->setEnabled(true);
        Modul::Sound(kClick, 1);
        return;
    }
    for (QPushButton* button :
         {ui.clearAllButton, ui.removeLastButton, ui.spinButton, ui.endButton})
        button->setEnabled(true);
    ui.countUpTimer->setEnabled(false);
    Modul::Sound(kWinSound, 0);
    ui.pauseTimer->setEnabled(true);
}

void frmRoulette::BlinkTick() {
    const Controls& ui = m_ui;
    ui.blinkTimer->setInterval(250);
    ui.blinkTimer->setEnabled(true);
    const std::span<const std::int16_t> fields = m_game.winningFields();
    if (!m_blinkOn) {
        for (std::int16_t field : fields)
            HighlightField(field);
        m_blinkOn = true;
    } else {
        m_blinkOn = false;
        for (std::int16_t field : fields)
            RestoreField(field);
    }
    // The window itself is still disabled when the count-up ends, so ask about the button's
    // own switch.
    if (ui.spinButton->isEnabledTo(this)) {
        m_blinkOn = false;
        for (std::int16_t field : fields)
            RestoreField(field);
        ui.blinkTimer->setEnabled(false);
    }
}

// Disabling the table for the payout takes the focus away, and the toolkit hands it back to
// whichever control comes next; the player who presses Space to play again must find it here.
void frmRoulette::focusSpinButton() {
    if (isEnabled() && m_ui.spinButton->isEnabled())
        m_ui.spinButton->setFocus();
}

// "Spielen" starts the turn; the wheel's end, the count-up's last tick and the pause's tick
// carry it on, each from the event loop, and the game refuses the player's operations until
// the pause has renewed the bets.
void frmRoulette::Spin() {
    const game::SpinStart start = m_game.startSpin();
    if (start == game::SpinStart::NotNow)
        return;
    showChipDropped();
    m_help->turnChanged();
    if (start == game::SpinStart::NothingStaked) {
        journalChange();
        MB(QStringLiteral("Bitte erst einmal etwas setzen!"), kSorry, Ask::Notice);
        return;
    }
    m_ui.winningMarker->hide();
    const game::SpinDraw draw{game::StartPosition(platform::random().next()),
                              game::RunOut(platform::random().next())};
    m_game.drawSpin(draw);
    // With the draw on record, a spin someone saw go wrong can be played back from its plan.
    qCDebug(lcGame, "spin drawn: start place %d, run-out %d", draw.start, draw.runOut);
    // On disk before the wheel turns: however the program ends from here on, this spin can only
    // ever be settled on the number it has just drawn.
    m_journal->write(m_game.snapshot());
    m_go->setPlan(game::PlanSpin(draw.start, draw.runOut));
    // The game refuses every operation of the player until the spin is over, so the wheel need
    // not block the table, and must not: the close box of a blocked table never reaches it.
    platform::openAbove(*m_go);
}

void frmRoulette::WheelStopped() {
    if (m_game.phase() != game::Phase::WheelRunning)
        return;
    markWinningNumber(m_go->plan().number);
    if (!SettleBets(m_go->plan().number))
        m_ui.pauseTimer->setEnabled(true);
    journalChange();
}

// The table stays as the spin left it during the pause: it repaints and the winning fields
// blink on, but the game takes nothing from the player.
void frmRoulette::PauseTick() {
    m_ui.pauseTimer->setEnabled(false);
    if (m_game.phase() != game::Phase::Pause)
        return;
    const std::int16_t number = m_game.history().back().number;
    const game::Renewal renewal = m_game.renewBets();
    AddToBoard(number);
    journalChange();
    if (renewal == game::Renewal::TakenBack)
        showTableCleared();
    if (m_game.phase() == game::Phase::GameOver) {
        EndGame();
        return;
    }
    showBalance();
    setEnabled(true);
    m_help->turnChanged();
    focusSpinButton();
    if (m_closeWhenSpun)
        close();
}

// On the lower right of the number's disc, where a chip on the number leaves it in sight.
void frmRoulette::markWinningNumber(std::int16_t number) {
    const QRect area = table::FieldAreas()[static_cast<std::size_t>(number)];
    m_ui.winningMarker->move(area.center() + QPoint(2, 4));
    m_ui.winningMarker->show();
}

void frmRoulette::EndGame() {
    const game::Standing standing = m_game.standing();
    m_ui.balanceDisplay->setText(QString::number(standing.finalBalance));
    if (!m_game.played()) {
        // Nothing to keep: a game never played has no result.
        m_journal->remove();
        MB(QStringLiteral("Vielleicht das nächste Mal..."), QStringLiteral("Schade"), Ask::Notice);
        close();
        return;
    }
    m_finished = true;
    m_standingDue = true;
    tellStanding(standing);
    // Told once, so that a player whose folder is broken does not count on a standing.
    if (!storeStanding())
        MB(standingNotSavedText(platform::lastSettingsWriteFailure()), QStringLiteral("Achtung"),
           Ask::Notice);
    tellSetAsideStore();
    if (const QString aside = RecordGame(); !aside.isEmpty())
        MB(settings::SetAsideText(aside), QStringLiteral("Achtung"), Ask::Notice);
    FinishGame();
}

void frmRoulette::tellStanding(const game::Standing& standing) {
    const QString title = QStringLiteral("Endstand");
    if (standing.net < 0)
        MB(QStringLiteral("Sie haben leider %1 Jetons verspielt!").arg(-standing.net), title,
           Ask::Notice);
    else
        MB(QStringLiteral("Sie haben %1 Jetons in diesem Spiel gut gemacht!").arg(standing.net),
           title, Ask::Notice);
}

// A settings file that turned unreadable during the run was set aside by the write of the
// standing; the start screen tells of one found at the start, this of one found since.
void frmRoulette::tellSetAsideStore() {
    if (const std::optional<platform::SetAsideStore> setAside = platform::takeSetAsideStore())
        MB(settings::StoreSetAsideText(*setAside), QStringLiteral("Achtung"), Ask::Notice);
}

void frmRoulette::FinishGame() {
    m_finished = true;
    MB(QStringLiteral("Danke fürs Spielen :-)"), QStringLiteral("Spielende"), Ask::Notice);
    platform::endProgram(0);
}

bool frmRoulette::storeStanding() {
    if (!m_standingDue)
        return true;
    const game::Standing standing = m_game.standing();
    m_standingDue =
        !settings::WriteSetting(QString::number(standing.key), QString::number(standing.net));
    // Kept while the result is not stored, so that the next start still has it.
    if (!m_standingDue)
        m_journal->remove();
    return !m_standingDue;
}

QString frmRoulette::RecordGame() {
    if (m_recorded)
        return {};
    m_recorded = true;
    return settings::RecordGame(m_game).setAsidePath;
}

// A game with nothing played and nothing on the table has nothing worth keeping.
void frmRoulette::journalChange() {
    if (!m_game.played() && m_game.totalStake() == 0)
        m_journal->remove();
    else
        m_journal->post(m_game.snapshot());
}

bool frmRoulette::OfferResume() {
    const settings::LeftJournal left = settings::LoadJournal();
    if (!left.setAsidePath.isEmpty())
        MB(settings::JournalSetAsideText(left.setAsidePath), QStringLiteral("Achtung"),
           Ask::Notice);
    if (!left.snapshot)
        return false;
    const Answer answer =
        MB(QStringLiteral("Das letzte Spiel wurde nicht beendet. Möchten Sie es fortsetzen?"),
           QStringLiteral("Achtung"), Ask::Question);
    if (answer == Answer::Yes && m_game.restore(*left.snapshot)) {
        showResumedGame();
        return true;
    }
    // Without an answer nothing is done on the question's behalf: the journal stays for the
    // next start, until this run's game writes its own.
    if (answer == Answer::No)
        abandonGame(*left.snapshot);
    return false;
}

// The table as the game left it. A spin that was running plays its ball run again from the
// start, on the plan of the draws it made then: the player sees the number come up that the
// spin had drawn, and a spin that was already settled goes on with its count-up or its pause.
void frmRoulette::showResumedGame() {
    for (std::size_t p = 0; p < m_ui.fieldAreas.size(); ++p) {
        const std::int16_t stake = m_game.stakeOn(static_cast<int>(p));
        if (stake > 0)
            m_ui.fieldAreas[p]->setPicture(stakePicture(stake));
        else
            m_ui.fieldAreas[p]->clearPicture();
    }
    showBalance();
    showStake();
    showWin();
    showBoard();
    m_help->refreshStatistics();
    m_help->turnChanged();
    switch (m_game.phase()) {
    case game::Phase::PlacingBets:
        break;
    case game::Phase::WheelRunning:
        m_go->setPlan(game::PlanSpin(m_game.spinDraw()->start, m_game.spinDraw()->runOut));
        platform::openAbove(*m_go);
        break;
    case game::Phase::CountingIn:
        markWinningNumber(m_game.history().back().number);
        showCountUp();
        break;
    case game::Phase::Pause:
        markWinningNumber(m_game.history().back().number);
        m_ui.pauseTimer->setEnabled(true);
        break;
    case game::Phase::GameOver:
        EndGame();
        break;
    }
}

// As "Beenden" would have ended it: a spin the kill broke off counts with the number it had
// drawn, so that ending the program cannot undo a loss, and a game never played stores nothing.
void frmRoulette::abandonGame(const game::Snapshot& snapshot) {
    game::Game left;
    left.restore(snapshot);
    left.finishSpin();
    if (!left.played()) {
        m_journal->remove();
        return;
    }
    const game::Standing standing = left.standing();
    tellStanding(standing);
    const bool stored =
        settings::WriteSetting(QString::number(standing.key), QString::number(standing.net));
    tellSetAsideStore();
    if (!stored) {
        MB(standingNotSavedText(platform::lastSettingsWriteFailure()), QStringLiteral("Achtung"),
           Ask::Notice);
        return;
    }
    m_journal->remove();
    if (const QString aside = settings::RecordGame(left).setAsidePath; !aside.isEmpty())
        MB(settings::SetAsideText(aside), QStringLiteral("Achtung"), Ask::Notice);
}
