#include "zqULogin.h"

#include "Instances.h"
#include "kunciu.h"

#include "fb/Query.h"
#include "widgets/ButtonGlyph.h"
#include "widgets/FormFont.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormLogin::TFormLogin(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FormLogin");
    setWindowTitle("      --->> gembok");
    widgets::setFormFont(this, "MS Sans Serif", 8);
    setFixedSize(347, 154);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    // Every typed character shows as "*", whatever the style's own mask would be.
    Edit2->setStyleSheet(QStringLiteral("QLineEdit#Edit2 { lineedit-password-character: 42; }"));
    BitBtn2 = new QPushButton(widgets::cancelGlyph(), "Cancel", this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn1 = new QPushButton(widgets::okGlyph(), "OK", this);
    BitBtn1->setObjectName("BitBtn1");
    // Enter in the user id moves on instead of submitting, so no button is the default.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel("user id", this), 0, 0);
    grid->addWidget(Edit1, 0, 1, 1, 2);
    grid->addWidget(new QLabel("Password", this), 1, 0);
    grid->addWidget(Edit2, 1, 1, 1, 2);
    grid->addWidget(BitBtn2, 2, 1);
    grid->addWidget(BitBtn1, 2, 2);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    BitBtn1->installEventFilter(this);
    BitBtn2->installEventFilter(this);

    qLogin = std::make_unique<fb::Query>(db1, transaksi1);
    qLogin->setSql(QString::fromLatin1(credentialsSql));
    FormCreate();
    // The attach takes longer than anything else in a sign-in; made while the user types,
    // the check after OK only has to run its query.
    db1.attachAhead();
    Edit1->setFocus();
}

TFormLogin::~TFormLogin() = default;

void TFormLogin::FormCreate() { ApplyConnectionSettings(db1, *Form1_kunci); }

bool TFormLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == Edit1)
                Edit1KeyPress();
            else if (watched == Edit2)
                Edit2KeyPress();
            else if (auto *button = qobject_cast<QPushButton *>(watched))
                button->click(); // Enter on a focused button presses it, as Space does
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFormLogin::Edit1KeyPress() { Edit2->setFocus(); }

void TFormLogin::Edit2KeyPress() { BitBtn1->click(); }
