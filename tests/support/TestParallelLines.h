#pragma once
#include "platform/ParallelLines.h"

#include <QStringList>

#include <mutex>
#include <vector>

namespace testsupport {

// Parallel-port lines scripted by the test. Every instance the program creates shares one state,
// which the test sets up and inspects.
class TestParallelLines : public platform::ParallelLines {
public:
    struct State {
        mutable std::mutex lock;
        // Status register values, one per read; the last one repeats. Empty: reads fail.
        std::vector<uint8_t> statuses;
        size_t reads = 0;
        int opens = 0;
        int closes = 0;
        bool openFails = false;
        std::vector<uint8_t> dataWrites;
        std::vector<uint8_t> controlWrites;
        QStringList devices;           // device paths the lines were created for
        std::vector<unsigned> registered; // base addresses registered
        bool reportsRegistered = true;  // BasePort gives the registered address...
        unsigned basePort = 0x378;      // ...or this one

        // Status byte with the given lines active: Busy clears bit 7, Paper End sets bit 5,
        // Error clears bit 3.
        static uint8_t Lines(bool busy, bool paperEnd, bool error);
        size_t Reads() const;
    };

    // Installs the factory; Uninstall restores ppdev.
    static std::shared_ptr<State> Install();
    static void Uninstall();

    explicit TestParallelLines(std::shared_ptr<State> state, const QString& devicePath);

    bool Open() override;
    void Close() override;
    std::optional<uint8_t> ReadStatus() override;
    bool WriteData(uint8_t value) override;
    bool WriteControl(uint8_t value) override;
    void AddNewLpt(unsigned baseAddress) override;
    unsigned BasePort() override;

private:
    std::shared_ptr<State> m_state;
};

} // namespace testsupport
