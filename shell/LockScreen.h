#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The window of a locked screen: it covers the screen the main window is on, names the
// signed-in user and asks that user's password. exec() returns Accepted once the right
// password was given; Rejected after the third wrong one (tooManyWrong()) or when closed
// from outside (the program ends). Escape and the window's close button do nothing.
class LockScreen : public QDialog {
    Q_OBJECT
public:
    static constexpr int maxAttempts = 3;

    enum class Outcome { Right, Wrong, NotChecked };
    struct Check {
        Outcome outcome;
        QString message; // said in the window for Wrong (when special) and NotChecked
    };
    using Checker = std::function<Check(const QString &password)>;

    LockScreen(const QString &userName, Checker check, QWidget *parent = nullptr);

    bool tooManyWrong() const { return tooManyWrong_; }

    QLineEdit *password = nullptr;
    QPushButton *openButton = nullptr;
    QLabel *message = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void tryOpen();
    void coverScreen();

    Checker check_;
    int wrong_ = 0;
    bool tooManyWrong_ = false;
};
