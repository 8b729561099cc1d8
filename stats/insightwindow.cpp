#include "stats/insightwindow.h"

#include "platform/fonts.h"

namespace insightwindow {

QVBoxLayout* setUp(QDialog& window, const QString& title, QLabel*& heading, int spacing) {
    window.setWindowTitle(title);
    window.setFont(platform::comicFont(9.75));
    window.setFixedSize(560, 530);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kTableBlue);
    palette.setColor(QPalette::WindowText, Qt::white);
    window.setPalette(palette);

    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(spacing);
    heading = makeText(&window, 12);
    heading->setFont(platform::comicFont(12, true));
    layout->addWidget(heading);
    return layout;
}

QLabel* makeText(QWidget* parent, qreal points) {
    auto* label = new QLabel(parent);
    label->setFont(platform::comicFont(points));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: white;"));
    return label;
}

} // namespace insightwindow
