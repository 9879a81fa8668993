#pragma once
#include <QWidget>

#include <array>
#include <cstdint>

class QLineEdit;

// The IP address control of the pages: four fields of 0-255 separated by dots. A field can be
// blank; a blank field reads as 0.
class CIpAddressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CIpAddressCtrl(QWidget* parent = nullptr);

    // IPM_GETADDRESS: the four fields; returns how many of them are not blank.
    int GetAddress(uint8_t& f1, uint8_t& f2, uint8_t& f3, uint8_t& f4) const;
    void SetAddress(uint8_t f1, uint8_t f2, uint8_t f3, uint8_t f4);
    void ClearAddress();
    bool IsBlank() const;

    // The window text: the fields joined by dots ("192.168.1.114", blank fields empty). Setting it
    // takes up to four dot-separated numbers; a field that is not a number of 0-255 stays blank.
    QString Text() const;
    void SetText(const QString& text);

    QLineEdit* Field(int i) const { return m_fields[static_cast<size_t>(i)]; }

signals:
    // An operator edit of a field (IPN_FIELDCHANGED).
    void fieldEdited();

private:
    std::array<QLineEdit*, 4> m_fields{};
};
