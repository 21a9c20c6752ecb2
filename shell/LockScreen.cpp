#include "LockScreen.h"

#include "guard/Guard.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

LockScreen::LockScreen(const QString &userName, Checker check, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint), check_(std::move(check))
{
    setObjectName("lockScreen");
    setWindowTitle(QStringLiteral("Layar terkunci"));
    setModal(true);
    setAutoFillBackground(true);

    auto *heading = new QLabel(QStringLiteral("Layar terkunci"), this);
    heading->setObjectName("lockHeading");
    QFont large = heading->font();
    large.setPointSize(large.pointSize() * 2);
    large.setBold(true);
    heading->setFont(large);
    auto *user = new QLabel(this);
    user->setObjectName("lockUser");
    user->setTextFormat(Qt::PlainText); // a name is never markup
    user->setText(QStringLiteral("Dipakai oleh %1. Ketik kata sandi %1 untuk membuka.").arg(userName));
    password = new QLineEdit(this);
    password->setObjectName("lockPassword");
    password->setEchoMode(QLineEdit::Password);
    password->setMaximumWidth(260);
    openButton = new QPushButton(QStringLiteral("&Buka"), this);
    openButton->setObjectName("lockOpen");
    openButton->setAutoDefault(false);
    message = new QLabel(this);
    message->setObjectName("lockMessage");
    message->setTextFormat(Qt::PlainText); // holds the server's text when it could not check
    message->setWordWrap(true);
    // A fixed width lets the wrapped text take the height it needs (the server's lines).
    message->setFixedWidth(560);
    message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    message->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::MinimumExpanding);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{heading, user, password, openButton, message})
        layout->addWidget(w, 0, Qt::AlignHCenter);
    layout->addStretch();

    connect(openButton, &QPushButton::clicked, this, [this] { guard::guarded([&] { tryOpen(); }); });
    connect(password, &QLineEdit::returnPressed, this, [this] { guard::guarded([&] { tryOpen(); }); });
    password->setFocus();
}

void LockScreen::tryOpen()
{
    const Check result = check_(password->text());
    password->clear();
    switch (result.outcome) {
    case Outcome::Right:
        accept();
        return;
    case Outcome::NotChecked:
        message->setText(result.message); // not an attempt: nothing was checked
        break;
    case Outcome::Wrong:
        if (++wrong_ >= maxAttempts) {
            tooManyWrong_ = true;
            done(QDialog::Rejected);
            return;
        }
        message->setText((result.message.isEmpty() ? QStringLiteral("Kata sandi salah.") : result.message)
                         + QStringLiteral(" Sisa percobaan: %1; setelah itu aplikasi ditutup.")
                               .arg(maxAttempts - wrong_));
        break;
    }
    password->setFocus();
}

// Escape would reject the dialog: the lock opens only with the password.
void LockScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LockScreen::closeEvent(QCloseEvent *event) { event->ignore(); }

void LockScreen::showEvent(QShowEvent *event)
{
    coverScreen();
    QDialog::showEvent(event);
}

// The whole free area of the main window's screen: the main window and any window beside
// it (a preview, a box) are behind the lock, none of their data shows around it.
void LockScreen::coverScreen()
{
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->availableGeometry());
}
