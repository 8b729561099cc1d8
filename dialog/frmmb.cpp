#include "dialog/frmmb.h"

#include "assets/art.h"
#include "platform/fonts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor kNavy(0, 0, 128);
constexpr int kTextLeft = 77;
constexpr int kTextTop = 64;
constexpr int kTextWidth = 172;

} // namespace

frmMB::frmMB(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setFixedSize(322, 292);
    setFont(platform::comicFont(12));

    messageText = new QLabel(this);
    messageText->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    messageText->setWordWrap(true);
    messageText->setAttribute(Qt::WA_TranslucentBackground);
    QPalette textPalette = messageText->palette();
    textPalette.setColor(QPalette::WindowText, Qt::white);
    messageText->setPalette(textPalette);

    // Created in tab order: Nein, Ja, OK.
    cmdNein = makeButton(176, 216);
    cmdJa = makeButton(64, 216);
    cmdOK = makeButton(121, 224);
    cmdOK->setDefault(true);

    connect(cmdJa, &QPushButton::clicked, this, [this] {
        Yes = platform::True;
        done(0);
    });
    connect(cmdNein, &QPushButton::clicked, this, [this] {
        Yes = platform::False;
        done(0);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(0); });

    Load();
}

QPushButton* frmMB::makeButton(int x, int y) {
    auto* button = new QPushButton(this);
    button->setGeometry(x, y, 81, 33);
    button->setFont(platform::comicFont(9.75, true));
    button->setAutoDefault(true);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: rgb(0, 0, 128); color: white; border: 2px outset "
                       "rgb(70, 70, 190); }"
                       "QPushButton:focus { border-color: rgb(150, 150, 235); }"
                       "QPushButton:pressed { border-style: inset; }"));
    return button;
}

void frmMB::Load() {
    Yes = platform::False;
    setWindowTitle(QStringLiteral("TITEL"));
    SetText(QStringLiteral("messageText"));
    cmdJa->setText(QStringLiteral("&Ja"));
    cmdNein->setText(QStringLiteral("&Nein"));
    cmdOK->setText(QStringLiteral("&OK"));
    for (QPushButton* button : {cmdJa, cmdNein, cmdOK})
        button->setVisible(true);
}

void frmMB::SetText(const QString& text) {
    messageText->setText(text);
    messageText->setGeometry(kTextLeft, kTextTop, kTextWidth,
                             messageText->heightForWidth(kTextWidth));
}

void frmMB::done(int result) {
    if (Yes != platform::True)
        Yes = platform::False;
    QDialog::done(result);
}

void frmMB::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kNavy);
    if (m_background.isNull() || m_background.devicePixelRatio() != devicePixelRatioF())
        m_background = art::darkWheel(devicePixelRatioF());
    painter.drawPixmap(0, 0, m_background);
}

void frmMB::keyPressEvent(QKeyEvent* event) {
    // No button is the cancel button, so Escape must not close the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmMB::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    for (QPushButton* button : {cmdNein, cmdJa, cmdOK}) {
        if (button->isVisibleTo(this)) {
            button->setFocus(Qt::ActiveWindowFocusReason);
            break;
        }
    }
}
