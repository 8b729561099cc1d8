/*
 * Builds the fixed-size message dialog: a white, centred message label over the dark wheel art,
 * and Ja, Nein and OK buttons. Each button closes the dialog with done(0), so the answer is
 * carried in Yes, not in the result code. Load resets the title, the texts and the buttons.
 * SetText shrinks the font until the wrapped text fits above the buttons.
 */
#include "dialog/frmmb.h"

#include "assets/art.h"
#include "platform/fonts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>

namespace {

const QColor kNavy(0, 0, 128);
constexpr int kTextLeft = 77;
constexpr int kTextTop = 64;
constexpr int kTextWidth = 172;
// Down to the top of the highest button, less a small gap.
constexpr int kTextMaxHeight = 216 - 4 - kTextTop;
constexpr int kSmallestPixelSize = 8;

// A label that wraps at word boundaries like any other, and inside a word only where that word
// is wider than the label: a long folder path once ran out of the window.
class MessageLabel final : public QLabel {
public:
    using QLabel::QLabel;

    // Measures by laying the text out without a painter, so the measured height matches what
    // paintEvent draws at that width.
    int heightForWidth(int width) const override { return qCeil(layOut(width, nullptr).height()); }

protected:
    // The label's own painting is replaced, so the wrap mode and the centring come only from
    // layOut.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setClipRect(rect());
        layOut(width(), &painter);
    }

private:
    // The lines' extent; drawn centred when a painter is given.
    QSizeF layOut(int width, QPainter* painter) const {
        // top runs on across paragraphs, so each paragraph's lines start below the previous
        // paragraph's lines.
        qreal top = 0;
        for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, font());
            QTextOption option(Qt::AlignHCenter);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            // Each line takes the full width and is centred by the option; an over-wide word is
            // broken wherever it must be.
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                line.setPosition(QPointF(0, top));
                top += line.height();
            }
            layout.endLayout();
            // Lines carry absolute positions from setPosition, so each paragraph is drawn at the
            // origin.
            if (painter)
                layout.draw(painter, QPointF(0, 0));
        }
        return {qreal(width), top};
    }
};

} // namespace

frmMB::frmMB(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setFixedSize(322, 292);
    setFont(platform::comicFont(12));

    // Word wrap is set so that the label reports a width-dependent height.
    messageText = new MessageLabel(this);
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

    // The buttons differ only in what they leave in Yes; OK leaves it as Load set it, false.
    connect(cmdJa, &QPushButton::clicked, this, [this] {
        Yes = true;
        done(0);
    });
    connect(cmdNein, &QPushButton::clicked, this, [this] {
        Yes = false;
        done(0);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] { done(0); });

    // Puts the design-time texts in place for a dialog that is shown before any caller fills it.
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
    // Cleared here so that an answer from an earlier showing never carries over.
    Yes = false;
    setWindowTitle(QStringLiteral("TITEL"));
    SetText(QStringLiteral("messageText"));
    cmdJa->setText(QStringLiteral("&Ja"));
    cmdNein->setText(QStringLiteral("&Nein"));
    cmdOK->setText(QStringLiteral("&OK"));
    // Shows all three buttons again; a caller may hide some for a single showing.
    for (QPushButton* button : {cmdJa, cmdNein, cmdOK})
        button->setVisible(true);
}

// Starts each time from the dialog's own font, so a short text after a long one gets the full size
// back.
void frmMB::SetText(const QString& text) {
    messageText->setText(text);
    // A text too long for the space above the buttons is set smaller rather than under them.
    QFont font = this->font();
    messageText->setFont(font);
    // Shrinks one pixel at a time, and never below 8 pixels, even when the text still does not
    // fit.
    while (messageText->heightForWidth(kTextWidth) > kTextMaxHeight &&
           font.pixelSize() > kSmallestPixelSize) {
        font.setPixelSize(font.pixelSize() - 1);
        messageText->setFont(font);
    }
    // Capped at 148: text that is still too tall at 8 pixels is cut by the label's clip rect
    // rather than drawn over the buttons.
    messageText->setGeometry(kTextLeft, kTextTop, kTextWidth,
                             qMin(messageText->heightForWidth(kTextWidth), kTextMaxHeight));
}

void frmMB::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kNavy);
    // Rebuilt when the pixel ratio changes, for example after a move to a screen with a different
    // scale, so the art stays sharp.
    if (m_background.isNull() || m_background.devicePixelRatio() != devicePixelRatioF())
        m_background = art::darkWheel(devicePixelRatioF());
    painter.drawPixmap(0, 0, m_background);
}

void frmMB::keyPressEvent(QKeyEvent* event) {
    // No button is the cancel button, so Escape must not close the dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepting the event keeps QDialog from treating Escape as reject.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmMB::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus goes to the first visible button in the order Nein, Ja, OK, so when Nein is visible it
    // starts with the focus.
    for (QPushButton* button : {cmdNein, cmdJa, cmdOK}) {
        if (button->isVisibleTo(this)) {
            button->setFocus(Qt::ActiveWindowFocusReason);
            break;
        }
    }
}
