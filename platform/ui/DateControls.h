#pragma once
// The date control (PVDate2) and the time control (PVTime). Their value is
// text in the program's forms, "yyyy/MM/dd" and "H:mm:ss"; setting a text the
// control cannot read raises run-time error 380 and keeps the old value.

#include <QDateEdit>
#include <QTimeEdit>

#include <optional>
#include <string>

namespace kui {

// The texts the controls take: dates as y/M/d with "/" or "-", times as
// H:mm or H:mm:ss; a date text followed by a time (or the other way round)
// gives its date (time) part.
std::optional<QDate> ParseDateText(const std::string& text);
std::optional<QTime> ParseTimeText(const std::string& text);

class PVDate2 : public QDateEdit {
    Q_OBJECT
public:
    explicit PVDate2(QWidget* parent = nullptr);
    std::string Value() const;
    void SetValue(const std::string& text);

signals:
    void Change();
};

class PVTime : public QTimeEdit {
    Q_OBJECT
public:
    explicit PVTime(QWidget* parent = nullptr);
    std::string Value() const;
    void SetValue(const std::string& text);

signals:
    void Change();
};

}  // namespace kui
