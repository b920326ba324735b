#!/usr/bin/python3
"""A Hayes modem of our own on one end of a linked pseudo-terminal pair, for the modem tests.

Usage: fake_hayes_modem.py FOLDER [UNIT [DEVICE]]
Makes FOLDER/modem (the end the program under test opens) with socat and plays the modem on the
other end: the AT dialogue with scripted results, and after CONNECT a data call that relays every
byte to a real Modbus RTU slave (pymodbus, unit UNIT, default 1, on a second pty pair; or the
device DEVICE, another peer's end, when given) and its replies back. "+++" in a call returns to
command mode. Prints "ready" when all is up.

Commands on standard input, one per line, each answered with one line:
  dial RESULT...        -> "ok"     result of the next dials (default CONNECT 9600; "none": silence)
  init RESULT...        -> "ok"     result of other AT commands (default OK; "none": silence)
  answer RESULT...      -> "ok"     result of ATA (default CONNECT 9600)
  ring                  -> "ok"     sends RING to the program
  hangup                -> "ok"     the far end hangs up: NO CARRIER, back to command mode
  log                   -> "log <json list>"   what the modem received in command mode, in order
                                               (each AT line without its CR, and "+++")
  mode                  -> "mode command" or "mode data"
  get TABLE ADDR        -> "value N"           (TABLE: hr, ir, co, di; own slave only)
  set TABLE ADDR N      -> "ok"
  quit
End of input (the test process ended, however) stops everything.
"""
import asyncio
import ctypes
import json
import logging
import os
import select
import signal
import subprocess
import sys
import threading
import time

from pymodbus.datastore import ModbusSequentialDataBlock, ModbusServerContext, ModbusSlaveContext
from pymodbus.server.async_io import ModbusSerialServer
from pymodbus.transaction import ModbusRtuFramer

logging.disable(logging.CRITICAL)

TABLES = {"co": 1, "di": 2, "hr": 3, "ir": 4}


def die_with_parent():
    """In a socat child: end when this script ends, however it ends."""
    ctypes.CDLL("libc.so.6").prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def start_socat(ours, theirs):
    proc = subprocess.Popen(
        ["socat", f"pty,raw,echo=0,link={ours}", f"pty,raw,echo=0,link={theirs}"],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        preexec_fn=die_with_parent)
    for _ in range(500):
        if os.path.exists(ours) and os.path.exists(theirs):
            return proc
        if proc.poll() is not None:
            break
        time.sleep(0.01)
    proc.kill()
    sys.exit("socat did not make the links")


def open_raw(path):
    fd = os.open(path, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
    import termios
    import tty
    tty.setraw(fd)
    attrs = termios.tcgetattr(fd)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(fd, termios.TCSANOW, attrs)
    return fd


class Modem:
    """The modem's side: command mode with AT lines, data mode relaying to the slave."""

    def __init__(self, line_fd, slave_fd):
        self.line = line_fd
        self.slave = slave_fd
        self.lock = threading.Lock()
        self.data_mode = False
        self.command = b""
        self.log = []
        self.dial_result = "CONNECT 9600"
        self.init_result = "OK"
        self.answer_result = "CONNECT 9600"

    def send(self, text):
        os.write(self.line, f"\r\n{text}\r\n".encode())

    def result(self, text):
        if text != "none":
            self.send(text)
        if text.startswith("CONNECT"):
            self.data_mode = True

    def on_line(self, line):
        text = line.decode("latin-1").strip()
        if not text:
            return
        self.log.append(text)
        upper = text.upper()
        if upper.startswith("ATD"):
            self.result(self.dial_result)
        elif upper.startswith("ATA"):
            self.result(self.answer_result)
        elif upper.startswith("ATH"):
            self.send("OK")
        elif upper.startswith("AT"):
            self.result(self.init_result)
        else:
            self.send("ERROR")

    def from_program(self, data):
        with self.lock:
            if self.data_mode:
                if data.endswith(b"+++"):
                    if len(data) > 3:
                        os.write(self.slave, data[:-3])
                    self.data_mode = False
                    self.command = b""
                    self.log.append("+++")
                    self.send("OK")
                else:
                    os.write(self.slave, data)
                return
            self.command += data
            while b"\r" in self.command:
                line, self.command = self.command.split(b"\r", 1)
                self.on_line(line)

    def from_slave(self, data):
        with self.lock:
            if self.data_mode:
                os.write(self.line, data)

    def relay(self):
        while True:
            readable, _, _ = select.select([self.line, self.slave], [], [])
            for fd in readable:
                try:
                    data = os.read(fd, 4096)
                except BlockingIOError:
                    continue
                except OSError:
                    return
                if not data:
                    continue
                if fd == self.line:
                    self.from_program(data)
                else:
                    self.from_slave(data)

    def command_answer(self, words, store):
        with self.lock:
            if words[0] == "dial":
                self.dial_result = " ".join(words[1:])
            elif words[0] == "init":
                self.init_result = " ".join(words[1:])
            elif words[0] == "answer":
                self.answer_result = " ".join(words[1:])
            elif words[0] == "ring":
                self.send("RING")
            elif words[0] == "hangup":
                self.data_mode = False
                self.send("NO CARRIER")
            elif words[0] == "log":
                return "log " + json.dumps(self.log)
            elif words[0] == "mode":
                return "mode " + ("data" if self.data_mode else "command")
            elif words[0] == "get":
                return f"value {int(store.getValues(TABLES[words[1]], int(words[2]), 1)[0])}"
            elif words[0] == "set":
                store.setValues(TABLES[words[1]], int(words[2]), [int(words[3])])
            else:
                return "error unknown command"
        return "ok"


def command_loop(loop, modem, store, stop):
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "quit":
            break
        try:
            answer = modem.command_answer(words, store)
        except Exception as exc:  # pylint: disable=broad-except
            answer = f"error {exc}"
        print(answer, flush=True)
    loop.call_soon_threadsafe(stop.set)


async def relay_only(folder, device):
    """The data calls go to another peer's device: no slave of our own."""
    line_socat = start_socat(os.path.join(folder, "line"), os.path.join(folder, "modem"))
    stop = asyncio.Event()
    try:
        modem = Modem(open_raw(os.path.join(folder, "line")), open_raw(device))
        threading.Thread(target=modem.relay, daemon=True).start()
        print("ready", flush=True)
        threading.Thread(target=command_loop, args=(asyncio.get_running_loop(), modem, None, stop),
                         daemon=True).start()
        await stop.wait()
    finally:
        line_socat.kill()
        line_socat.wait()


async def serve(folder, unit):
    line_socat = start_socat(os.path.join(folder, "line"), os.path.join(folder, "modem"))
    rtu_socat = start_socat(os.path.join(folder, "rtu-relay"), os.path.join(folder, "rtu-slave"))
    store = ModbusSlaveContext(
        co=ModbusSequentialDataBlock(0, [1 if i % 3 == 0 else 0 for i in range(2000)]),
        di=ModbusSequentialDataBlock(0, [i % 2 for i in range(2000)]),
        hr=ModbusSequentialDataBlock(0, [100 + i for i in range(1000)]),
        ir=ModbusSequentialDataBlock(0, [1000 + i for i in range(1000)]),
        zero_mode=True,
    )
    context = ModbusServerContext(slaves={unit: store}, single=False)
    server = ModbusSerialServer(context, framer=ModbusRtuFramer, port=os.path.join(folder, "rtu-slave"),
                                baudrate=9600, ignore_missing_slaves=True)
    stop = asyncio.Event()
    try:
        await server.start()
        modem = Modem(open_raw(os.path.join(folder, "line")), open_raw(os.path.join(folder, "rtu-relay")))
        threading.Thread(target=modem.relay, daemon=True).start()
        print("ready", flush=True)
        threading.Thread(target=command_loop, args=(asyncio.get_running_loop(), modem, store, stop),
                         daemon=True).start()
        await stop.wait()
    finally:
        await server.shutdown()
        for proc in (line_socat, rtu_socat):
            proc.kill()
            proc.wait()


def main():
    folder = sys.argv[1]
    unit = int(sys.argv[2]) if len(sys.argv) > 2 else 1
    if len(sys.argv) > 3:
        asyncio.run(relay_only(folder, sys.argv[3]))
    else:
        asyncio.run(serve(folder, unit))


if __name__ == "__main__":
    main()
