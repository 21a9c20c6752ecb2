#pragma once

#include <QLayout>
#include <QList>

namespace report {

// Lays tools out left to right and starts a new row where the next one would pass the
// right edge, so a tool row wider than the screen wraps instead of pushing the window (and
// its last tools) past the screen's edge. Its height follows its width.
class ToolFlowLayout : public QLayout {
public:
    explicit ToolFlowLayout(QWidget *parent = nullptr) : QLayout(parent) {}
    ~ToolFlowLayout() override;

    void addItem(QLayoutItem *item) override { items_.append(item); }
    void insertWidget(int index, QWidget *widget);
    int count() const override { return int(items_.size()); }
    QLayoutItem *itemAt(int index) const override { return items_.value(index); }
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items inside rect when place is set; the height the rows take either way.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> items_;
};

} // namespace report
