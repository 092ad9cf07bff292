#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// A row of controls that goes on in a second line when the window is too narrow for it
// (a 1024×768 screen), instead of pushing the window off the screen. On a line, the room
// left goes to the controls with a stretch, else to the stretches (pushing what follows to
// the right), like a QHBoxLayout's; each control keeps its size hint, so no caption is cut.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    void addWidget(QWidget* widget, int stretch = 0);
    void insertWidget(int index, QWidget* widget, int stretch = 0);
    // A fixed gap; dropped where a line begins.
    void addSpacing(int size);
    // Takes the room left on its line when no control has a stretch.
    void addStretch(int stretch = 0);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        int stretch;
        bool filler;  // a stretch: no size of its own
    };
    int spacingFor(QStyle::PixelMetric metric) const;
    // Lays the entries out in rect (or only measures); returns the height taken.
    int arrange(const QRect& rect, bool apply) const;

    QList<Entry> entries_;
};
