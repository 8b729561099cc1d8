#include "startup/frmsplash.h"

#include "assets/art.h"
#include "platform/dialogframe.h"
#include "platform/fonts.h"
#include "platform/random.h"
#include "platform/stopmessage.h"
#include "platform/system.h"
#include "settings/settings.h"
#include "sound/modul.h"
#include "startup/frmanfang.h"
#include "table/frmroulette.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

QString VersionText() {
    return QStringLiteral("%1.%2.%3")
        .arg(ROULETTE_VERSION_MAJOR)
        .arg(ROULETTE_VERSION_MINOR)
        .arg(ROULETTE_VERSION_PATCH);
}

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::CustomizeWindowHint) {
    QWidget* client = platform::addDialogFrame(*this, QSize(411, 275));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    // The picture box is a little larger than the client area, so its sunken border shows on the
    // left and at the top only.
    photoFrame = new QFrame(client);
    photoFrame->setGeometry(0, 0, 414, 277);
    photoFrame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    photoFrame->setLineWidth(2);
    photoFrame->setAutoFillBackground(true);
    QPalette white = photoFrame->palette();
    white.setColor(QPalette::Window, Qt::white);
    photoFrame->setPalette(white);

    m_photo = new platform::Image(photoFrame);
    m_photo->setGeometry(2, 2, 410, 273);
    m_photo->installEventFilter(this);

    // Narrower than its text, so the two words stand on two centred lines.
    caption = new QLabel(QStringLiteral("Velquist´s                 Roulette"), m_photo);
    caption->setGeometry(64, 184, 201, 65);
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setFont(platform::tahomaFont(15.75, true, true));
    QPalette text = caption->palette();
    text.setColor(QPalette::WindowText, Qt::black);
    caption->setPalette(text);

    openTableTimer = new platform::PreciseTimer(this);
    connect(openTableTimer, &platform::PreciseTimer::timeout, this, &frmSplash::OpenTable);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmSplash::~frmSplash() = default;

bool frmSplash::Load() {
    switch (platform::acquireSingleInstance(platform::programName())) {
    case platform::InstanceLock::Held:
        break;
    case platform::InstanceLock::Running:
        platform::exitNow();
        return false;
    case platform::InstanceLock::Unavailable:
        // Without a lock the game cannot tell whether it runs already; ending without a word
        // would look like a start that never happened.
        platform::showStopMessage(
            QStringLiteral("Fehler beim Starten!\r\nVelquist´s Roulette kann nicht feststellen, ob "
                           "es bereits läuft.\r\nBitte prüfen Sie den Ordner %1")
                .arg(platform::runtimeFolder()),
            QStringLiteral("Achtung"));
        platform::exitNow(1);
        return false;
    }
    if (!Modul::FileExists(platform::nativePathInProgramFolder(QStringLiteral("lesen.txt")))) {
        platform::showStopMessage(
            QStringLiteral(
                "Fehler beim Laden!\r\nBitte installieren Sie Velquist´s Roulette erneut!"),
            QStringLiteral("Achtung"));
        platform::exitNow();
        return false;
    }
    platform::random().seedFromClock();
    // Only a start that passed its checks may go on to the table.
    openTableTimer->setInterval(kShowMilliseconds);
    openTableTimer->setEnabled(true);
    m_startToRecord = true;
    return true;
}

void frmSplash::RecordStart() {
    if (!m_startToRecord)
        return;
    m_startToRecord = false;
    settings::WriteSetting(QStringLiteral("Version"), VersionText());
    const long long runtimes = settings::LenientNumber(
        settings::ReadSetting(QStringLiteral("Runtimes"), QStringLiteral("0")));
    settings::WriteSetting(QStringLiteral("Runtimes"), QString::number(runtimes + 1));
}

bool frmSplash::eventFilter(QObject* watched, QEvent* event) {
    // The frame reaches the screen when the painting round that this event belongs to ends;
    // a queued call runs after it.
    if (watched == m_photo && event->type() == QEvent::Paint && m_startToRecord)
        QMetaObject::invokeMethod(this, &frmSplash::RecordStart, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

void frmSplash::OpenTable() {
    openTableTimer->setEnabled(false);
    RecordStart();
    m_table = std::make_unique<frmRoulette>();
    // Only the game that holds the single-instance lock gets here, so no other one reads or
    // writes the journal that the table offers.
    m_table->OpenStartScreen = [table = m_table.get()] {
        if (!table->OfferResume())
            ::OpenStartScreen(*table);
    };
    m_table->show();
    close();
}

void frmSplash::showEvent(QShowEvent* event) {
    m_photo->setPicture(art::splash(devicePixelRatioF()));
    QWidget::showEvent(event);
}

void frmSplash::closeEvent(QCloseEvent* event) {
    // A closed window's timer dies with it, however it was closed.
    openTableTimer->setEnabled(false);
    RecordStart();
    // Closed before its time (the session ended during the splash), the game never got going
    // and leaves the store as a killed start would.
    if (m_table)
        settings::WriteSettingBytes(QStringLiteral("Inst_Path"), platform::nativeProgramFolder());
    event->accept();
}
