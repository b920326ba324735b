#!/usr/bin/python3
"""A controller that keeps an archive of its own, on one end of a linked pseudo-terminal pair.

Usage: archive_controller.py FOLDER [UNIT]
Makes FOLDER/master (the end the program under test opens) and FOLDER/slave (ours) with socat,
serves unit UNIT (default 1) with pymodbus and prints "ready" when both are up.

The handshake, as the controller plays it:
  holding register 10  index: reads as the number of records; a write selects record n
  holding registers 11, 12, 13  the selected record's date word, time word and minute
  holding registers 20...  the selected record's values (sign and magnitude)
  coil 0  access request: a 1 written grants access at once (unless "grant off")
  coil 1  access state;  coil 2  data flag;  coil 3  clear request
Every write of the master is logged.

Commands on standard input, one per line, each answered with one line:
  record DATE TIME MINUTE V...  -> "ok"      appends a record
  grant on|off                  -> "ok"      whether an access request is granted
  log                           -> "log <json list of [function, address, value]>"
  get TABLE ADDR                -> "value N" (TABLE: hr, ir, co, di)
  set TABLE ADDR N              -> "ok"
  mute / unmute                 -> "ok"      (a muted controller answers nothing)
  quit
End of input (the test process ended, however) stops the controller and socat.
"""
import asyncio
import json
import sys
import threading

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusSlaveContext
from pymodbus.server.async_io import ModbusSerialServer
from pymodbus.transaction import ModbusRtuFramer

# The pseudo-terminal pair, the mutable context and the tables are the plain slave's.
from modbus_rtu_slave import TABLES, SwitchableContext, start_socat
INDEX, DATE, TIME, MINUTE, VALUES = 10, 11, 12, 13, 20
ACCESS_REQUEST, ACCESS_STATE = 0, 1


def word(value):
    """A register as the controller sends it: sign and magnitude."""
    return 0x8000 | (-value & 0x7FFF) if value < 0 else value & 0xFFFF


class Controller(ModbusSlaveContext):
    """The registers and coils, and the controller's answer to the master's writes."""

    def __init__(self):
        super().__init__(
            co=ModbusSequentialDataBlock(0, [0] * 64),
            di=ModbusSequentialDataBlock(0, [0] * 64),
            hr=ModbusSequentialDataBlock(0, [0] * 256),
            ir=ModbusSequentialDataBlock(0, [0] * 64),
            zero_mode=True)
        self.lock = threading.Lock()
        self.records = []
        self.grant = True
        self.log = []

    def add_record(self, date, time_word, minute, values):
        with self.lock:
            self.records.append((date, time_word, minute, values))
            super().setValues(3, INDEX, [len(self.records)])

    def setValues(self, fc_as_hex, address, values):
        with self.lock:
            super().setValues(fc_as_hex, address, values)
            if fc_as_hex not in (5, 6, 15, 16):
                return
            for offset, value in enumerate(values):
                self.log.append([fc_as_hex, address + offset, int(value)])
            if fc_as_hex == 6 and address == INDEX:
                n = values[0]
                if 0 <= n < len(self.records):
                    date, time_word, minute, record = self.records[n]
                    super().setValues(3, DATE, [word(date), word(time_word), word(minute)])
                    super().setValues(3, VALUES, [word(v) for v in record])
                super().setValues(3, INDEX, [len(self.records)])
            if fc_as_hex == 5 and address == ACCESS_REQUEST and values[0] and self.grant:
                super().setValues(1, ACCESS_STATE, [1])


def answer(words, context, controller):
    if words[0] == "record":
        numbers = [int(w) for w in words[1:]]
        controller.add_record(numbers[0], numbers[1], numbers[2], numbers[3:])
    elif words[0] == "grant":
        controller.grant = words[1] == "on"
    elif words[0] == "log":
        with controller.lock:
            return "log " + json.dumps(controller.log)
    elif words[0] == "mute":
        context.muted = True
    elif words[0] == "unmute":
        context.muted = False
    elif words[0] == "get":
        return f"value {int(controller.getValues(TABLES[words[1]], int(words[2]), 1)[0])}"
    elif words[0] == "set":
        with controller.lock:
            ModbusSlaveContext.setValues(controller, TABLES[words[1]], int(words[2]), [int(words[3])])
    else:
        return "error unknown command"
    return "ok"


def command_loop(loop, context, controller, stop):
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "quit":
            break
        try:
            reply = answer(words, context, controller)
        except Exception as exc:  # pylint: disable=broad-except
            reply = f"error {exc}"
        print(reply, flush=True)
    loop.call_soon_threadsafe(stop.set)


async def serve(folder, unit):
    socat, device = start_socat(folder)
    controller = Controller()
    context = SwitchableContext(slaves={unit: controller}, single=False)
    server = ModbusSerialServer(context, framer=ModbusRtuFramer, port=device, baudrate=19200,
                                ignore_missing_slaves=True)
    stop = asyncio.Event()
    try:
        await server.start()
        print("ready", flush=True)
        threading.Thread(target=command_loop, args=(asyncio.get_running_loop(), context, controller, stop),
                         daemon=True).start()
        await stop.wait()
    finally:
        await server.shutdown()
        socat.kill()
        socat.wait()


def main():
    folder = sys.argv[1]
    unit = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    asyncio.run(serve(folder, unit))


if __name__ == "__main__":
    main()
