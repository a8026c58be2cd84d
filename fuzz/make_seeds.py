#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/TARGET/: a few typical inputs
and the awkward ones a reader of the format should meet. Run again after changing it; the
campaigns' own findings are added beside these by hand."""
import pathlib
import struct

corpus = pathlib.Path(__file__).resolve().parent / "corpus"


def seeds(target, named):
    folder = corpus / target
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in named.items():
        (folder / name).write_bytes(data)


def crlf(*lines):
    return b"".join(line + b"\r\n" for line in lines)


header = [b"", b" Volume in drive C has no label", b" Volume Serial Number is 1A2B-3C4D",
          b" Directory of C:\\WORK", b""]
seeds("listing_reader", {
    "typical": crlf(*header, b"ABC      LZH          1234 01-02-93   9:05a",
                    b"LONGNAME LZH           10 12-31-21  11:59p", b"X        LZH  <DIR>  06-15-00  12:07a",
                    b"     3 file(s)   1244 bytes", b"  1000000 bytes free"),
    "no_match": crlf(*header, b"File not found"),
    "four_header_lines": crlf(*header[:4], b"ABC      LZH  1 01-02-93   9:05a", b"     1 file(s)   1 bytes"),
    "upper_case_summary": crlf(*header, b"A LZH", b"   1 FILE(S)", b"B", b"  2 file(s)"),
    "no_summary": crlf(*header, b"ONE", b"", b"   TWO   rest"),
    "odd_line_ends": b"\r\r\n\n\r\n\r\rA\nB\r\n  \0sp\0aced  \r\nend",
    "empty": b"",
})

seeds("key_decoder", {
    # Two leading bytes: the split seed and the Ctrl+C mode; the terminal's bytes follow.
    "arrows_and_function_keys": b"\x05\x00\x1b[A\x1b[B\x1bOC\x1b[1;5D\x1b[5~\x1b[6;5~\x1bOP\x1b[24~",
    "alt_and_lone_escape": b"\x11\x01\x1bx\x1b\x1b\x1b[Z\x1b",
    "utf8_text": "\x07\x00héllo ░▒▓ €".encode() + b"\xe2\x96",
    "controls": b"\x01\x01\x03\x08\x7f\r\n\t\x00\x1b[3~",
    "unfinished_sequence": b"\x00\x00\x1b[1;",
    "invalid_utf8": b"\x09\x00\xc3\x28\xa0\xa1\xf0\x28\x8c\xbc\xff",
    "late_graphics_answer": b"\x03\x00\x1b_Gi=31;OK\x1b\\a\x1b_Gi=31;ENOENT:x\x1b\\\x1b_Gi=3\x1b_x",
})


def recording(records, length=None):
    data = bytes(b for record in records for b in record)
    return data + struct.pack("<I", len(data) if length is None else length)


typed = [(ord(c), 0x1E) for c in "Hi there"]
seeds("recording_reader", {
    "typed_then_end": recording(typed + [(13, 7), (0, 7), (75, 7), (8, 7), (27, 7)]),
    "no_end_record": recording(typed),
    "records_after_the_end": recording([(27, 7), (ord("x"), 7)]),
    "length_past_the_start": recording(typed + [(27, 7)], 0xFFFFFFF0),
    "odd_length": recording([(ord("a"), 7), (27, 7)]) [:-4] + b"\x00" + struct.pack("<I", 5),
    "trailer_only": struct.pack("<I", 0),
    "shorter_than_a_trailer": b"\x01\x02",
})

seeds("keyrec_round_trip", {
    "every_directive": b'''# a comment
text "a"
attr magenta on light-grey
text "Hi \\"x\\" \\\\ \\xb0"
enter 2
attr 0x1F
back 999
key Left 2
key ctrlhome
key 27
attr WHITE on blue blink
end
raw 0
''',
    "records": bytes([0, 7, 75, 7, 0, 7, 75, 14, 13, 7, 13, 7, 8, 7, 27, 7, 0x41, 0x9F, 0]),
    "long_run": b"\x08\x07" * 1200,
})

fixtures = corpus.parent.parent / "tests" / "fixtures" / "lzh"
archives = {path.stem: path.read_bytes() for path in sorted(fixtures.glob("*.lzh"))
            if path.stat().st_size <= 4096}
seeds("archiver", archives)
seeds("archive_decoder", archives)

seeds("command_interpreter", {
    # The renamer's own lines, in its order.
    "renamer_run": b"del QAMBIT.SEQ\ndel QAMBIT2.SEQ\ndel *.diz\nren *.lha *.lzh\n"
                   b"dir *.lzh>qambit.seq\nlha x GAMES FILE_ID.DIZ\nREN FILE_ID.DIZ GAMES.DIZ\n"
                   b"lha x NODESC FILE_ID.DIZ\nREN FILE_ID.DIZ NODESC.DIZ\n"
                   b"lha x MYGAME~1 FILE_ID.DIZ\nREN FILE_ID.DIZ MYGAME~1.DIZ\n"
                   b"lha x broken FILE_ID.DIZ\nREN FILE_ID.DIZ broken.DIZ\ndel *.seq\n",
    "links_and_paths": b"del LINK.LZH\ndel text.diz\nren UP DOWN\ndel UP\\*.*\n"
                       b"lha x LINK FILE_ID.DIZ\nlha x GAMES ..\\FILE_ID.DIZ\n"
                       b"lha x GAMES id.lzh\nren GAMES.LZH ..\\G.LZH\ndir UP>out.txt\n",
    "wildcards": b"ren *.* *.x\nren ?????.* A*.B\ndel *.\ndir *.*\ndir\nerase *.x\n",
    "redirection": b"dir>a.seq\ndir >> a.seq\ndir *.lzh > \"sp ace.seq\"\ndir>SUB\n"
                   b"dir > LINK.LZH\ndel a.seq>b\n",
    "quotes_and_errors": b"ren \"my game.lha\" \"x y.lzh\"\nfoo bar\nlha\nlha l GAMES\n"
                         b"lha x\n\"\"\nren a\ndel\n dir  \t *.LZH \r\nren a<b c\nx|y\n",
    "archive_named_file_id": b"ren GAMES.LZH FILE_ID.LZH\nlha x FILE_ID FILE_ID.DIZ\n"
                             b"REN FILE_ID.DIZ FILE_ID.DIZ\nlha x NODESC FILE_ID.DIZ\n"
                             b"REN FILE_ID.DIZ NODESC.DIZ\nREN FILE_ID.DIZ X.DIZ\n",
})
