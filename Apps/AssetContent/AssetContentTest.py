#!/usr/bin/env python3
"""The content tool and scripts/asset-server end to end: writes content sets,
serves them and fetches every kind of path with curl.

Usage: AssetContentTest.py <Kx2AssetContent> <asset-server> <case>
  serve   bodies and checksum headers of every path kind, keep-alive, 404s,
          paths that would leave the content folder
  drop    --drop-first cuts the first file body short, later ones are whole
  faults  a damaged content folder and bad descriptions are refused
  demo    the demonstration set, and switching the data it serves
"""

import os
import subprocess
import sys
import tempfile

TOOL, SERVER, CASE = sys.argv[1:4]
PROGRAM = 101


def fail(message):
    print(f"{CASE}: {message}")
    sys.exit(1)


def expect(condition, message):
    if not condition:
        fail(message)


def make_crc32c_table():
    table = []
    for index in range(256):
        crc = index
        for _ in range(8):
            crc = (crc >> 1) ^ 0x82F63B78 if crc & 1 else crc >> 1
        table.append(crc)
    return table


CRC32C_TABLE = make_crc32c_table()


def crc32c(data, crc=0):
    crc ^= 0xFFFFFFFF
    for byte in data:
        crc = CRC32C_TABLE[(crc ^ byte) & 0xFF] ^ (crc >> 8)
    return crc ^ 0xFFFFFFFF


def checksums(data, file_id):
    raw = crc32c(data)
    return raw, crc32c(file_id.to_bytes(4, "little"), raw)


def run(*args, expect_code=0):
    result = subprocess.run(args, capture_output=True, text=True)
    if result.returncode != expect_code:
        fail(f"{' '.join(args)} ended with {result.returncode} (expected {expect_code}):\n"
             f"{result.stdout}{result.stderr}")
    return result


def read(path):
    with open(path, "rb") as file:
        return file.read()


def write(path, data):
    with open(path, "wb") as file:
        file.write(data)


class Server:
    """scripts/asset-server on a free port, ended when the test leaves."""

    def __init__(self, folder, *options):
        self.process = subprocess.Popen([SERVER, folder, "--port", "0", *options],
                                        stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline()
        expect(line.strip().isdigit(), f"the server printed {line!r} instead of its port")
        self.base = f"http://127.0.0.1:{int(line)}"

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()


class Reply:
    def __init__(self, status, headers, body, code):
        self.status, self.headers, self.body, self.curl_code = status, headers, body, code

    def checksums(self):
        """The two headers as unsigned values; the client reads them as
        signed 32-bit decimal numbers, so they must be sent in that range."""
        texts = [self.headers.get("x-velta-checksum-raw"), self.headers.get("x-velta-checksum-ext")]
        if None in texts:
            return None
        values = [int(text) for text in texts]
        expect(all(-(1 << 31) <= value < 1 << 31 for value in values),
               f"checksum headers {texts} are not signed 32-bit numbers")
        return tuple(value & 0xFFFFFFFF for value in values)


def fetch(server, path, work):
    """One GET with curl, the path sent as given."""
    head, body = os.path.join(work, "head"), os.path.join(work, "body")
    for name in (head, body):
        if os.path.exists(name):
            os.remove(name)
    result = subprocess.run(["curl", "-s", "--path-as-is", "-D", head, "-o", body,
                             "-w", "%{http_code}", server.base + path],
                            capture_output=True, text=True)
    headers = {}
    if os.path.exists(head):
        for line in read(head).decode("latin-1").splitlines()[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
    data = read(body) if os.path.exists(body) else b""
    return Reply(int(result.stdout or 0), headers, data, result.returncode)


# Every checksum the tests expected, to make sure some use the top bit.
EXPECTED_CHECKSUMS = []


def expect_file(server, path, work, body, data, file_id):
    """A 200 reply of body carrying the checksums of data as file_id."""
    reply = fetch(server, path, work)
    expected = checksums(data, file_id)
    EXPECTED_CHECKSUMS.extend(expected)
    expect(reply.status == 200, f"{path}: status {reply.status}")
    expect(reply.body == body, f"{path}: the body differs from what was written")
    expect(reply.checksums() == expected,
           f"{path}: checksum headers {reply.checksums()} are not those of file {file_id}")


def expect_missing(server, path, work, secret=None):
    reply = fetch(server, path, work)
    expect(reply.status == 404, f"{path}: status {reply.status}, expected 404")
    expect(secret is None or secret not in reply.body, f"{path}: served a file outside the folder")


# Two builds: a file from a path that changes between them, a generated file
# that stays, one that changes and one that is new; a stream relation; the
# executable changes too.
DESCRIPTION = """\
program 101
build 300 9001
exe 7001 path exe-a.bin
manifest 5000 8001 First archive
file 6000 1001 path data/first.txt
file 6001 1002 seed 7 3000
file 6002 1003 seed 1 900
stream 6001 6002
build 301 9002
exe 7002 path exe-b.bin
manifest 5000 8002 First archive
file 6000 1004 path data/second.txt   # a new version of 6000
file 6001 1002 seed 7 3000
file 6002 1005 seed 2 950
file 6003 1006 seed 3 40
stream 6001 6002
"""


def make_set(work):
    """Writes the inputs and the content; answers the content folder and
    the inputs by file id."""
    os.makedirs(os.path.join(work, "data"))
    inputs = {
        1001: b"the first text of base id 6000\n" * 40,
        1004: b"the second text of base id 6000, a little longer\n" * 40,
        7001: bytes(range(256)) * 64,
        7002: bytes(range(256)) * 60 + b"patched tail" * 10,
    }
    write(os.path.join(work, "data/first.txt"), inputs[1001])
    write(os.path.join(work, "data/second.txt"), inputs[1004])
    write(os.path.join(work, "exe-a.bin"), inputs[7001])
    write(os.path.join(work, "exe-b.bin"), inputs[7002])
    write(os.path.join(work, "content.txt"), DESCRIPTION.encode())
    key = os.path.join(work, "key.pem")
    public = run(TOOL, "--new-key", key).stdout.strip()
    expect(len(public) == 64 and all(c in "0123456789abcdef" for c in public),
           f"public key {public!r}")
    expect(run(TOOL, "--public-key", key).stdout.strip() == public, "--public-key differs")
    folder = os.path.join(work, "content")
    run(TOOL, "--write", folder, "--key", key, os.path.join(work, "content.txt"))
    run(TOOL, "--check", folder, "--key", key)
    return folder, key, inputs


def program_path(folder, *parts):
    return os.path.join(folder, str(PROGRAM), *parts)


def verify_signature(work, key, data, signature):
    public = os.path.join(work, "public.pem")
    run("openssl", "pkey", "-in", key, "-pubout", "-out", public)
    write(os.path.join(work, "signed"), data)
    write(os.path.join(work, "signature"), signature)
    run("openssl", "pkeyutl", "-verify", "-pubin", "-inkey", public, "-rawin",
        "-in", os.path.join(work, "signed"), "-sigfile", os.path.join(work, "signature"))


def case_serve(work):
    folder, key, inputs = make_set(work)
    latest = read(program_path(folder, "latest")).split()
    expect(len(latest) == 5, f"latest line {latest}")
    build, exe_id, exe_size, root_id, root_size = map(int, latest)
    expect((build, exe_id, exe_size) == (301, 7002, len(inputs[7002])),
           f"latest names {latest}")
    expect(root_id == 9002 and root_size == len(read(program_path(folder, "files", "9002.raw"))),
           f"latest root {latest}")
    secret = b"secret beside the content folder"
    write(os.path.join(work, "secret"), secret)
    # A link inside the folder that leads out of it.
    os.symlink(os.path.join(work, "secret"), program_path(folder, "files", "4242.raw"))
    os.symlink(os.path.join(work, "secret"), program_path(folder, "files", "4242.cmp"))
    write(program_path(folder, "files", "4242.crc"), b"1 2\n")

    with Server(folder) as server:
        reply = fetch(server, f"/latest/{PROGRAM}", work)
        expect(reply.status == 200 and reply.body.split() == latest, "/latest body")
        expect(reply.checksums() is None, "/latest carries checksum headers")

        # The raw build manifest: a count and the build's four records.
        reply = fetch(server, f"/manifest/program/{PROGRAM}/301", work)
        count = int.from_bytes(reply.body[:4], "little")
        records = [tuple(int.from_bytes(reply.body[4 + 12 * i + 4 * j:][:4], "little")
                         for j in range(3)) for i in range(count)]
        expect(reply.status == 200 and len(reply.body) == 4 + 12 * count,
               f"build manifest of {len(reply.body)} bytes for {count} records")
        expect([record[:2] for record in records] ==
               [(6000, 1004), (6001, 1002), (6002, 1005), (6003, 1006)], f"records {records}")
        expect(records[0][2] == len(inputs[1004]) and records[3][2] == 40, f"sizes {records}")

        # Whole files, raw and compressed, from a path and generated.
        for file_id, data in inputs.items():
            path = f"/program/{PROGRAM}/1/0/{file_id}"
            expect_file(server, path, work, data, data, file_id)
            expect_file(server, path + "/compressed", work,
                        read(program_path(folder, "files", f"{file_id}.cmp")), data, file_id)
        generated = read(program_path(folder, "files", "1002.raw"))
        expect(len(generated) == 3000, "generated file size")
        expect_file(server, f"/program/{PROGRAM}/1/0/1002", work, generated, generated, 1002)

        # Deltas carry the checksums of the new version; every older version
        # of a base id has one to each newer version.
        for source, file_id in [(1001, 1004), (1003, 1005), (7001, 7002), (8001, 8002),
                                (9001, 9002)]:
            data = read(program_path(folder, "files", f"{file_id}.raw"))
            expect_file(server, f"/program/{PROGRAM}/1/{source}/{file_id}", work,
                        read(program_path(folder, "delta", f"{source}-{file_id}")), data, file_id)
        expect(any(value >= 1 << 31 for value in EXPECTED_CHECKSUMS) and
               any(value < 1 << 31 for value in EXPECTED_CHECKSUMS),
               "the checksums served do not cover both halves of the 32-bit range")
        delta = read(program_path(folder, "delta", "1001-1004"))
        expect(len(delta) < len(inputs[1004]) // 2, "the delta is not smaller than the file")

        for file_id in (7001, 7002):
            reply = fetch(server, f"/program/{PROGRAM}/1/0/{file_id}/signature", work)
            expect(reply.status == 200 and len(reply.body) == 64, f"signature of {file_id}")
            verify_signature(work, key, inputs[file_id], reply.body)

        # One connection serves many requests.
        urls = [f"{server.base}/program/{PROGRAM}/1/0/{i}" for i in (1001, 1002, 1003)]
        result = run("curl", "-s", "-w", "%{num_connects} ",
                     *[arg for url in urls for arg in ("-o", "/dev/null", url)])
        expect(result.stdout.split() == ["1", "0", "0"], f"connections {result.stdout}")

        for path in [f"/latest/{PROGRAM + 1}", f"/latest/{PROGRAM}/", f"/latest/0{PROGRAM}",
                     f"/program/{PROGRAM}/1/0/5555", f"/program/{PROGRAM}/1/0/5555/compressed",
                     f"/program/{PROGRAM}/1/1002/1005", f"/program/{PROGRAM}/2/0/1001",
                     f"/program/{PROGRAM}/1/0/1001/signature", f"/manifest/program/{PROGRAM}/1",
                     f"/program/{PROGRAM}/1/0/4294967296", "/", "/build/301"]:
            expect_missing(server, path, work)
        for path in [f"/latest/../../secret", f"/latest/{PROGRAM}/../../../secret",
                     f"/program/{PROGRAM}/1/0/4242", f"/program/{PROGRAM}/1/0/4242/compressed",
                     f"/program/../../secret"]:
            expect_missing(server, path, work, secret)


def case_drop(work):
    folder, _, inputs = make_set(work)
    path = f"/program/{PROGRAM}/1/0/1001"
    with Server(folder, "--drop-first", "1") as server:
        reply = fetch(server, f"/latest/{PROGRAM}", work)
        expect(reply.status == 200, "/latest is cut short too")
        cut = fetch(server, path, work)
        expect(cut.curl_code == 18 and len(cut.body) == len(inputs[1001]) // 2,
               f"first body: curl {cut.curl_code}, {len(cut.body)} bytes")
        expect_file(server, path, work, inputs[1001], inputs[1001], 1001)


def case_faults(work):
    folder, key, _ = make_set(work)
    other_key = os.path.join(work, "other.pem")
    run(TOOL, "--new-key", other_key)
    run(TOOL, "--new-key", other_key, expect_code=1)  # never overwrites a key
    run(TOOL, "--check", folder, "--key", other_key, expect_code=1)

    # A damaged delta, checksum file and manifest are each found.
    for name in ["delta/1003-1005", "files/1002.crc", "files/8002.raw"]:
        path = program_path(folder, *name.split("/"))
        original = read(path)
        damaged = bytearray(original)
        damaged[len(damaged) // 2] ^= 0x5A
        write(path, bytes(damaged))
        result = run(TOOL, "--check", folder, expect_code=1)
        expect("fault" in result.stderr, f"{name}: {result.stderr}")
        write(path, original)
    run(TOOL, "--check", folder)

    bad = [
        ("build 1 2\nmanifest 5000 3 M\nfile 6000 4 seed 1 10\n", "no \"exe\""),
        ("build 1 2\nexe 3 seed 1 10\nmanifest 5000 4 M\nfile 100 5 seed 1 10\n",
         "base id 100 is reserved (0 to 4095, 4098, 4101)"),
        ("build 1 2\nexe 3 seed 1 10\nmanifest 5000 4 M\nfile 4098 5 seed 1 10\n",
         "base id 4098 is reserved"),
        ("build 1 2\nexe 3 seed 1 10\nmanifest 4101 4 M\n", "base id 4101 is reserved"),
        ("build 1 2\nexe 3 seed 1 10\nmanifest 5000 4 M\nfile 6000 0 seed 1 10\n", "start at 1"),
        ("build 2 2\nexe 3 seed 1 10\nbuild 1 4\nexe 3 seed 1 10\n", "ascending"),
        ("build 1 2\nexe 3 seed 1 10\nmanifest 5000 4 M\nfile 6000 5 seed 1 10\n"
         "file 6000 6 seed 1 10\n", "twice"),
        ("build 1 2\nexe 3 seed 1 10 extra\n", "unexpected text"),
        ("build 1 2\nexe 3 seed 1 10\nmanifest 5000 4 M\nfile 6000 5 seed 1 10\n"
         "build 2 6\nexe 3 seed 1 10\nmanifest 5000 7 M\nfile 6000 5 seed 1 12\n",
         "two different contents"),
    ]
    for index, (text, message) in enumerate(bad):
        write(os.path.join(work, "bad.txt"), text.encode())
        result = run(TOOL, "--write", os.path.join(work, f"bad{index}"), "--key", key,
                     os.path.join(work, "bad.txt"), expect_code=1)
        expect(message in result.stderr, f"{text!r}: {result.stderr}")

    # A folder is written once: no stale file of an earlier set can remain.
    result = run(TOOL, "--write", folder, "--key", key, os.path.join(work, "content.txt"),
                 expect_code=1)
    expect("exists already" in result.stderr, result.stderr)


def interface_files(folder):
    """The files of the demonstration set's interface sub-manifest in demo.txt:
    base id -> (file id, path)."""
    files = {}
    in_interface = False
    for line in read(os.path.join(folder, "demo.txt")).decode().splitlines():
        words = line.split()
        if words[:1] == ["manifest"]:
            in_interface = words[3:] == ["Interface"]
        elif words[:1] == ["file"] and in_interface:
            files[int(words[1])] = (int(words[2]), words[4])
    return files


def case_demo(work):
    key = os.path.join(work, "key.pem")
    run(TOOL, "--new-key", key)
    folder = os.path.join(work, "demo")
    run(TOOL, "--demo", folder, "--key", key)
    result = run(TOOL, "--check", folder, "--key", key)
    expect(" 0 faults" in result.stdout, result.stdout)
    latest = read(program_path(folder, "latest")).split()
    root_size = len(read(program_path(folder, "files", "21058.raw")))
    expect(latest == [b"14058", b"20001", b"4096", b"21058", str(root_size).encode()],
           f"latest {latest}")
    interface = interface_files(folder)
    raw = read(program_path(folder, "manifest", "14058"))
    expect(int.from_bytes(raw[:4], "little") == 300 + len(interface),
           f"the newer build lists 300 generated files and {len(interface)} of the interface")
    # The interface data: the art (the seven cursors and the message box's
    # images among it), the 40 material packs, the font file and its range
    # files, and the text tables, each version written by the writers into
    # the data folder and served as it is.
    # Each at the base id the client reads it by: the cursors from 0x7000,
    # the message box's images at 0x7010, the font file at 0x6000, the text
    # tables from 0x1100 and the packs at 0x2000 plus their shader.
    names = {base: os.path.basename(path).split("-", 1)[1] for base, (_, path) in interface.items()}
    wanted = {0x7000 + cursor: f"Cursor{kind}.dds"
              for cursor, kind in enumerate(("Arrow", "Interact", "Text", "Move", "SizeHorizontal",
                                             "SizeVertical", "Busy"))}
    wanted.update({0x7010: "MessageBoxImages.dds", 0x6000: "Fonts.afnt", 0x1100: "TextManifest.txtm",
                   0x1101: "TextVoices.txtv", 0x1102: "TextVariants.txtV"})
    wanted.update({0x2000 + shader: f"UiShader{shader:02}.amat" for shader in range(40)})
    # The content packs the build wrote (Apps/ContentPack/Demo), at their
    # archive file ids.
    wanted.update({198302: "MapMetadata.pack"})
    wanted.update({198304 + pack: f"Content{pack}.pack" for pack in range(8)})
    # The edit box's, the scroll bar's, the input-method indicator's and the
    # highlight's art, at the ids their controls read.
    wanted.update({154964: "ScrollArrowDown.dds", 154965: "ScrollArrowUp.dds", 154966: "ScrollTrack.dds",
                   154969: "ScrollThumbCapLow.dds", 154970: "ScrollThumbFillLow.dds",
                   154971: "ScrollThumbGrip.dds", 154973: "ScrollThumbCapHigh.dds",
                   154974: "ScrollThumbFillHigh.dds", 154988: "ImeIndicator.dds",
                   154989: "HighlightHovered.dds", 154990: "HighlightSelected.dds",
                   154991: "HighlightSelectedHovered.dds", 155900: "EditEdge.dds",
                   156069: "EditBackground.dds", 156070: "EditBackgroundFocused.dds"})
    for base, name in wanted.items():
        expect(names.get(base) == name, f"interface file {name} not at {base:#x}: {names.get(base)}")
    expect(any(name.endswith(".fnr") for name in names.values()), "no font range files")
    for base, (file_id, path) in interface.items():
        expect(base not in (4098, 4101) and base > 4095, f"reserved base id {base}")
        expect(read(program_path(folder, "files", f"{file_id}.raw")) == read(os.path.join(folder, path)),
               f"interface file {base:#x} not served as written")
    deltas = os.listdir(program_path(folder, "delta"))
    expect(len(deltas) == 100 + 2 + 1, f"{len(deltas)} deltas")

    # Serving the older data to the running build, and back.
    run(TOOL, "--select", folder, "14057")
    older = read(program_path(folder, "latest")).split()
    older_size = len(read(program_path(folder, "files", "21057.raw")))
    expect(older == latest[:3] + [b"21057", str(older_size).encode()], f"selected {older}")
    run(TOOL, "--select", folder, "14058")
    expect(read(program_path(folder, "latest")).split() == latest, "selected back")
    run(TOOL, "--select", folder, "14000", expect_code=1)


CASES = {"serve": case_serve, "drop": case_drop, "faults": case_faults, "demo": case_demo}

if __name__ == "__main__":
    with tempfile.TemporaryDirectory() as work:
        CASES[CASE](work)
    print(f"{CASE}: passed")
