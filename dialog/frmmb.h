#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The game's own message and question window. One object serves the whole run; the table
// window's MB fills and shows it, and Load puts every control back to its design first, so no
// showing inherits the buttons or the answer of the one before.
class frmMB : public QDialog {
    Q_OBJECT
public:
    explicit frmMB(QWidget* parent = nullptr);

    // Set once "&Ja" was pressed in the current showing; kept after the dialog closes so that
    // the caller can read the answer.
    bool Yes = false;

    QLabel* messageText = nullptr;
    QPushButton* cmdJa = nullptr;
    QPushButton* cmdNein = nullptr;
    QPushButton* cmdOK = nullptr;

    void Load();
    // The label keeps its width and grows downwards to fit the wrapped lines.
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* makeButton(int x, int y);

    QPixmap m_background;
};
