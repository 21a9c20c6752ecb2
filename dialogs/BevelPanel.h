#pragma once

#include <QFrame>

// A panel framed by two one-pixel bevels: a lowered outer one and a raised inner one, so
// it looks set into its dialog with a raised face.
class BevelPanel : public QFrame {
    Q_OBJECT
public:
    explicit BevelPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
