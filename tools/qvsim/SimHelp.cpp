/*
 * Builds the help text from fixed prose with two generated parts spliced in: the key list from
 * KeyList() and the list of device calls, which is wrapped into lines here. A call added to the
 * board's enumeration thus appears by itself. The channel numbers, limits, defaults and examples
 * are literal text and must be edited by hand when the board changes.
 */
#include "SimHelp.h"

#include "SimKeys.h"
#include "devices/sim/Call.h"

namespace qvsim {

std::string HelpText() {
    // Holds the finished lines, while line below is the one still being filled.
    std::string calls;
    // One blank here and one before each name indent every row by two columns.
    std::string line = " ";
    // The cast relies on the values of Call running from 0 to kCallCount - 1 without gaps.
    for (int i = 0; i < qv::sim::kCallCount; ++i) {
        const std::string name = qv::sim::CallName(static_cast<qv::sim::Call>(i));
        // The 1 is the blank before the name. With 90 characters in the line, a name of 9 makes
        // exactly 100 and still fits; a name of 10 makes 101 and starts a new line.
        if (line.size() + name.size() + 1 > 100) {
            calls += line + "\n";
            line = " ";
        }
        line += " " + name;
    }
    // The loop stores a line only when the next name does not fit, so the last one is still
    // pending here.
    calls += line + "\n";

    // Line breaks and indentation inside the raw literals reach the user as they stand. A closing
    // parenthesis directly followed by a double quote ends a literal, so the prose must not
    // contain that pair. The later literals open with a line break of their own: after the call
    // list, which already ends its last line, this gives the blank line before "Defaults".
    return R"(qvsim - the simulated board, from the shell

The board lives in board.db in the state folder ($QV_STATE_DIR); the monitor, the settings program
and qvsim all see the same board. It behaves like the hardware: a reading outside its limits, an
active universal input that is not masked and a failed backlight latch their channel's event until
it is cleared; the watchdog counts down in real time from its last reload and, when it runs out,
latches its timeout and event 11 and, where the driver's masks allow, switches the lamp and alarm
outputs on and records a hardware reset (nothing happens to the machine). Events 13 (mirror disk)
and 14 (SMART) have no hardware source: they are raised only by hand, with qvsim.

Usage:
  qvsim show                        the whole board, for people
  qvsim get KEY                     one value, for scripts: a number or one line of text
  qvsim set KEY VALUE [KEY VALUE]...
                                    change values (all are checked before any is changed)
  qvsim raise EVENT...              latch events (channel 0..14 or short name)
  qvsim clear EVENT...|all          clear events; one whose condition still holds stays latched
  qvsim fail CALL...                make device calls fail (return failure) until cleared
  qvsim unfail CALL...|all          let them work again
  qvsim smart load DISK FILE        SMART tables of disk 0 or 1 from FILE: 1024 bytes, the 512-byte
                                    SMART data sector then the 512-byte threshold sector, as an
                                    ATA drive returns them (READ DATA, READ THRESHOLDS)
  qvsim smart save DISK FILE        the same 1024 bytes of the disk to FILE
  qvsim reset                       the board back to its defaults (faults, records and latches too)
  qvsim --help                      this text

Keys (rw: qvsim set may change it; r: the drivers or the monitor set it):
)" + KeyList() +
           R"(
  C  channel 0..8 or short name: 0 3v3, 1 5v, 2 12v, 3 -5v, 4 -12v, 5 vcorea, 6 vcoreb, 7 system, 8 cpu
  E  channel 0..14 or short name: also 9 input1, 10 input2, 11 watchdog, 12 backlight, 13 mirror,
     14 smart
  N  universal input 1 or 2 (events 9 and 10)    OUT  alarm, lamp or dout
  D  disk 0 or 1    ID  attribute 1..255    W  word 0..255
  Values are decimal or 0x hexadecimal; flags are 0 or 1. Voltages are in mV, temperatures in
  degrees C. Times: *_ms are milliseconds, *_unix_ms wall-clock Unix milliseconds.

Faults: driver.present 0 (GetDrvHandle fails), driver.version 0.9 (an old driver), mirror.present 0,
smart.present 0, and any single call by name with "qvsim fail CALL". CALL is one of:
)" + calls +
           R"(
Defaults: +3.3V 3300 mV (3000..3600), +5V 5000 (4500..5500), +12V 12000 (10800..13200),
-5V -5000 (-5500..-4500), -12V -12000 (-13200..-10800), VcoreA 1250 (1150..1350), VcoreB 1500
(1390..1610), System 35 C (limit 50), CPU 45 C (limit 64); inputs inactive and masked; watchdog
stopped, all masks 1; outputs 0; mirror set Good, both disks good, master active, idle; disks
"QV-SIM DISK 0" and "QV-SIM DISK 1", SMART 1.1, attributes 1 3 5 9 12 194 197; device memory 0;
driver version 1.0.

Examples:
  qvsim set channel.12v.value 13500       +12V out of range: event 2 latches
  qvsim get watchdog.running
  qvsim set disk.0.attr.5.raw 12 disk.0.attr.5.current 30
  qvsim fail GetEvent
  qvsim set driver.present 0

Exit status: 0 done; 1 bad arguments (nothing changed) or the output could not be written; 2 the
board could not be opened (also when the state folder cannot be used) or a change was refused.
)";
}

} // namespace qvsim
