#!/usr/bin/python3
"""Modbus RTU slave on one end of a linked pseudo-terminal pair, for the serial tests.

Usage: modbus_rtu_slave.py FOLDER [UNIT]
Makes FOLDER/master (the end the program under test opens) and FOLDER/slave (ours) with socat,
serves unit UNIT (default 1) with pymodbus and prints "ready" when both are up.
Commands on standard input, one per line, each answered with one line:
  get TABLE ADDR        -> "value N"      (TABLE: hr, ir, co, di)
  set TABLE ADDR N      -> "ok"
  mute / unmute         -> "ok"           (a muted slave answers nothing, as if dead)
  quit
End of input (the test process ended, however) stops the slave and socat.
"""
import asyncio
import ctypes
import logging
import os
import signal
import subprocess
import sys
import threading
import time

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.exceptions import NoSuchSlaveException
from pymodbus.server.async_io import ModbusSerialServer
from pymodbus.transaction import ModbusRtuFramer

logging.disable(logging.CRITICAL)

TABLES = {"co": 1, "di": 2, "hr": 3, "ir": 4}


class SwitchableContext(ModbusServerContext):
    """A server context that can play dead."""

    muted = False

    def __getitem__(self, unit):
        if self.muted:
            raise NoSuchSlaveException(f"unit {unit} muted")
        return super().__getitem__(unit)


def make_context(unit):
    store = ModbusSlaveContext(
        co=ModbusSequentialDataBlock(0, [1 if i % 3 == 0 else 0 for i in range(2000)]),
        di=ModbusSequentialDataBlock(0, [i % 2 for i in range(2000)]),
        hr=ModbusSequentialDataBlock(0, [100 + i for i in range(1000)]),
        ir=ModbusSequentialDataBlock(0, [1000 + i for i in range(1000)]),
        zero_mode=True,
    )
    return SwitchableContext(slaves={unit: store}, single=False)


def die_with_parent():
    """In the socat child: end when this script ends, however it ends."""
    ctypes.CDLL("libc.so.6").prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def start_socat(folder):
    master = os.path.join(folder, "master")
    slave = os.path.join(folder, "slave")
    proc = subprocess.Popen(
        ["socat", f"pty,raw,echo=0,link={slave}", f"pty,raw,echo=0,link={master}"],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        preexec_fn=die_with_parent)
    for _ in range(500):
        if os.path.exists(master) and os.path.exists(slave):
            return proc, slave
        if proc.poll() is not None:
            break
        time.sleep(0.01)
    proc.kill()
    sys.exit("socat did not make the links")


def command_loop(loop, context, unit, stop):
    store = context._slaves[unit]  # pylint: disable=protected-access
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        try:
            if words[0] == "quit":
                break
            if words[0] == "mute":
                context.muted = True
                answer = "ok"
            elif words[0] == "unmute":
                context.muted = False
                answer = "ok"
            elif words[0] == "get":
                answer = f"value {int(store.getValues(TABLES[words[1]], int(words[2]), 1)[0])}"
            elif words[0] == "set":
                store.setValues(TABLES[words[1]], int(words[2]), [int(words[3])])
                answer = "ok"
            else:
                answer = "error unknown command"
        except Exception as exc:  # pylint: disable=broad-except
            answer = f"error {exc}"
        print(answer, flush=True)
    loop.call_soon_threadsafe(stop.set)


async def serve(folder, unit):
    socat, device = start_socat(folder)
    context = make_context(unit)
    server = ModbusSerialServer(context, framer=ModbusRtuFramer, port=device, baudrate=19200,
                                ignore_missing_slaves=True)
    stop = asyncio.Event()
    try:
        await server.start()
        print("ready", flush=True)
        threading.Thread(target=command_loop, args=(asyncio.get_running_loop(), context, unit, stop),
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
