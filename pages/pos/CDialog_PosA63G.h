#pragma once
#include "pages/pos/CDialog_PosA8.h"

// The settings page of the 58 mm receipt printer POSA63G (template 265, English and Chinese) with
// Bluetooth and a cloud-print connection: POSA1IV's settings with the buzzer and black mark, then
// the printer serial number (switch 1049, edit 1263), the cloud-print heartbeat (switch 1053, edit
// 1264, 0-255 seconds) and the cloud-print server (switch 1057, IP control 1222, port edit 1300),
// sent after the model. No self-test button and no hex or file send; the automation panel runs the
// reference form over USB and the network.
//
// The main window keeps the page as one of its page objects but no tree item shows it, so its
// window is only created by whoever asks for it.
class CDialog_PosA63G : public CDialog_PosA8 {
    Q_OBJECT
public:
    static constexpr int IDD = 265;
    static const frame::PageTable kTable;
    static constexpr int kSerialSwitch = 1049, kSerialNumber = 1263;
    static constexpr int kHeartbeatSwitch = 1053, kHeartbeat = 1264;
    static constexpr int kCloudSwitch = 1057, kCloudAddress = 1222, kCloudPort = 1300;
    // The server's port when its edit is empty.
    static constexpr int kDefaultCloudPort = 9108;

    CDialog_PosA63G();

    // Manufacturer 1-16 bytes, model 1-30, Bluetooth name 1-20, PIN 1-10, class exactly 6; the
    // serial number 1-10 bytes (216), digits only (258), at most 4294967296 (259), all three on one
    // text; the heartbeat given and at most 255 (252). Each only while its switch is on "设置";
    // shown and stopping the Set only while the bypass flag is clear.
    InputCheck ValidateSettingInputs(const PageState& s) const override;
    // 1B 09, the reference order up to the model, then serial number, heartbeat and cloud server,
    // 1B 15. A heartbeat above 255 or a port above 65535 does not fit its field: the build fails.
    bool BuildSettings(const PageState& s, SettingBatch& batch, QString& message) const override;
    // The frame's, with the cloud address's start value (init 1) and "10" into the port edit at
    // every call; the serial-number and heartbeat texts stay as they are.
    void InitOrDefault(int init) override;
    // The frame's; switching the block on also sets the heartbeat's default text ("10" with
    // Default Settings checked, else empty). Switching it off leaves that text alone.
    void OnSelchangeBtSwitch() override;

    // The text the heartbeat edit is marked red against (with Default Settings checked).
    QString m_strDefHeartbeat;
};
