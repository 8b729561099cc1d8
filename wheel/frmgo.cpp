#include "wheel/frmgo.h"
#include "wheel/ballglide.h"

#include "assets/art.h"
#include "platform/dialogframe.h"
#include "platform/fonts.h"
#include "rules/rules.h"
#include "sound/modul.h"

#include <QPainter>
#include <QShowEvent>

#include <utility>

namespace {

constexpr QSize kClientSize(396, 361);
constexpr QColor kBackground(0, 0, 128);
constexpr QRect kLabelGeometry(180, 200, 49, 25);
constexpr QRect kBallHolderGeometry(16, 72, 13, 13);
constexpr QSize kBallSize(13, 13);

// The label brightens as the ball slows down, and turns white once it rests.
constexpr QColor kLabelWaiting(0, 0, 0);
constexpr QColor kLabelRunning(48, 48, 48);
constexpr QColor kLabelLapsDone(112, 112, 112);
constexpr QColor kLabelSlowing(192, 192, 192);
constexpr QColor kLabelResting(255, 255, 255);
constexpr QColor kLabelWindowTop(14, 10, 8);
constexpr QColor kLabelWindowBottom(34, 25, 19);
constexpr QColor kLabelWindowRim(176, 142, 82);
constexpr QColor kLabelIvoryTop(240, 232, 214);
constexpr QColor kLabelIvoryBottom(218, 206, 182);

const QString kStartSound = QStringLiteral("SOUND6.WAV");
const QString kFastSound = QStringLiteral("SOUND4.WAV");
const QString kSlowSound = QStringLiteral("SOUND3.WAV");

} // namespace

frmGo::frmGo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QString());
    setModal(true);
    m_client = platform::addDialogFrame(*this, kClientSize);

    ballPicture = new platform::Image(m_client);
    ballPicture->setGeometry(kBallHolderGeometry);
    ballPicture->hide();
    for (int place = 0; place < kPlaces; ++place) {
        ballPlaces[place] = new platform::Image(m_client);
        ballPlaces[place]->setGeometry(QRect(art::kBallPlaces[place], kBallSize));
        ballPlaces[place]->hide();
    }
    ballGlide = new BallGlide(art::kBallPlaces, m_client);
    ballGlide->setGeometry(QRect(QPoint(0, 0), kClientSize));

    numberLabel = new QLabel(m_client);
    numberLabel->setGeometry(kLabelGeometry);
    numberLabel->setFont(platform::comicFont(12));
    numberLabel->setAlignment(Qt::AlignCenter);
    numberLabel->setAutoFillBackground(false);

    slowStepTimer = new platform::PreciseTimer(this);
    restTimer = new platform::PreciseTimer(this);
    fastStepTimer = new platform::PreciseTimer(this);
    startTimer = new platform::PreciseTimer(this);
    connect(startTimer, &platform::PreciseTimer::timeout, this, &frmGo::startRun);
    connect(fastStepTimer, &platform::PreciseTimer::timeout, this, &frmGo::stepFast);
    connect(slowStepTimer, &platform::PreciseTimer::timeout, this, &frmGo::stepSlow);
    connect(restTimer, &platform::PreciseTimer::timeout, this, &frmGo::finish);

    resetControls();
}

void frmGo::resetControls() {
    for (platform::PreciseTimer* timer : {slowStepTimer, restTimer, fastStepTimer, startTimer})
        timer->setEnabled(false);
    slowStepTimer->setInterval(game::kFirstSlowStepMs);
    restTimer->setInterval(game::kWheelRestMs);
    fastStepTimer->setInterval(game::kFirstFastStepMs);
    startTimer->setInterval(game::kWheelStartDelayMs);

    // Taken at every opening, so the ball is sharp on whichever screen the window opens.
    ballPicture->setPicture(art::ball(devicePixelRatioF()));
    ballGlide->setBall(ballPicture->picture());
    for (platform::Image* place : ballPlaces)
        place->clearPicture();
    numberLabel->setText(QStringLiteral("0"));
    setLabelColour(kLabelWaiting);
}

void frmGo::setPlan(game::SpinPlan plan) {
    m_plan = std::move(plan);
}

void frmGo::load() {
    resetControls();
    m_finished = false;
    moveBall(m_plan.start);
    ballGlide->placeAt(m_plan.start);
    RunOut = m_plan.runOut;
    SlowStep = 0;
    FastStep = 0;
    startTimer->setEnabled(true);
}

void frmGo::startRun() {
    Modul::Sound(kStartSound, 1);
    startTimer->setEnabled(false);
    fastStepTimer->setEnabled(true);
    rollToNextStep(0);
}

void frmGo::stepFast() {
    const std::int16_t k = FastStep;
    Modul::Sound(kStartSound, 0);
    Modul::Sound(kFastSound, 0);
    fastStepTimer->setInterval(game::FastStepInterval(k));
    const int place = m_plan.steps[static_cast<std::size_t>(k)].place;
    FastStep = static_cast<std::int16_t>(k + 1);
    showPlace(place);
    if (FastStep == m_plan.fastSteps) {
        fastStepTimer->setEnabled(false);
        slowStepTimer->setEnabled(true);
        moveBall(place);
        setLabelColour(kLabelLapsDone);
    } else {
        Modul::Sound(kFastSound, 1);
        moveBall(place);
        setLabelColour(kLabelRunning);
    }
    rollToNextStep(FastStep);
}

void frmGo::stepSlow() {
    const std::int16_t j = SlowStep;
    Modul::Sound(kSlowSound, 0);
    slowStepTimer->setInterval(game::SlowStepInterval(j));
    --RunOut;
    const int place = m_plan.steps[static_cast<std::size_t>(m_plan.fastSteps + j)].place;
    SlowStep = static_cast<std::int16_t>(j + 1);
    Modul::Sound(kSlowSound, 1);
    showPlace(place);
    moveBall(place);
    // The label brightens as the run-out runs low; when the ball rests is the plan's to say.
    if (RunOut < 2 * SlowStep)
        setLabelColour(kLabelSlowing);
    if (SlowStep == m_plan.slowSteps) {
        slowStepTimer->setEnabled(false);
        restTimer->setEnabled(true);
        setLabelColour(kLabelResting);
    }
    rollToNextStep(m_plan.fastSteps + SlowStep);
}

void frmGo::finish() {
    // A hidden window's timer would otherwise go on to write the number again.
    restTimer->setEnabled(false);
    m_finished = true;
    done(QDialog::Accepted);
    emit spun();
}

int frmGo::ballPlace() const {
    for (int place = 0; place < kPlaces; ++place) {
        if (ballPlaces[place]->hasPicture())
            return place;
    }
    return -1;
}

void frmGo::reject() {
    if (m_finished)
        QDialog::reject();
}

void frmGo::showEvent(QShowEvent* event) {
    // A spontaneous show is the window system restoring the window, not a new opening.
    if (!event->spontaneous())
        load();
    QDialog::showEvent(event);
}

void frmGo::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.translate(m_client->pos());
    painter.drawPixmap(0, 0, art::wheel(devicePixelRatioF()));
    paintLabelWindow(painter);
}

void frmGo::paintLabelWindow(QPainter& painter) const {
    // The label's greys brighten as the ball slows; they read as brightening only over a dark
    // ground. On the bare wood of the cone the middle grey all but vanished. The black "0" of
    // the waiting wheel vanished on that dark plate in turn, and the grain of the wood is too
    // dark for it as well, so until the first step the plate is ivory.
    const bool waiting = numberLabel->palette().color(QPalette::WindowText) == kLabelWaiting;
    const QRectF window = QRectF(kLabelGeometry).adjusted(1.5, 1.5, -1.5, -1.5);
    QLinearGradient plate(window.topLeft(), window.bottomLeft());
    plate.setColorAt(0.0, waiting ? kLabelIvoryTop : kLabelWindowTop);
    plate.setColorAt(1.0, waiting ? kLabelIvoryBottom : kLabelWindowBottom);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kLabelWindowRim, 1.0));
    painter.setBrush(plate);
    painter.drawRoundedRect(window, 5, 5);
}

void frmGo::moveBall(int place) {
    ballPlaces[static_cast<std::size_t>(m_ballPlace)]->clearPicture();
    m_ballPlace = place;
    ballPlaces[static_cast<std::size_t>(place)]->setPicture(ballPicture->picture());
}

void frmGo::showPlace(int place) {
    numberLabel->setText(QString::number(rules::WheelNumber(static_cast<std::int16_t>(place))));
}

// Between two steps of the plan the ball is drawn on its way to the next step's place, and
// arrives there when that step is due; after the last step it comes to rest. The wait is the
// step timer's as armed, which is the plan's interval unless the machine has made the timer
// late.
void frmGo::rollToNextStep(int stepsDone) {
    if (stepsDone >= static_cast<int>(m_plan.steps.size())) {
        ballGlide->settleAt(m_ballPlace);
        return;
    }
    const platform::PreciseTimer* next = fastStepTimer->isEnabled() ? fastStepTimer : slowStepTimer;
    ballGlide->rollOn(m_ballPlace, m_plan.steps[static_cast<std::size_t>(stepsDone)].place,
                      next->armedMs());
}

void frmGo::setLabelColour(const QColor& colour) {
    QPalette palette = numberLabel->palette();
    palette.setColor(QPalette::WindowText, colour);
    numberLabel->setPalette(palette);
}
