#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/:
the shipped tables and broken fixtures, saved games and cloud copies as the
game writes them, and the edge cases each reader must survive. Run it again
after changing it; the files are committed."""
import os
import plistlib
import shutil
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "fuzz", "corpus")


def put(target, name, data):
    d = os.path.join(OUT, target)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8", "surrogateescape")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def xml(entries):
    return plistlib.dumps(entries, fmt=plistlib.FMT_XML)


def binary(entries):
    return plistlib.dumps(entries, fmt=plistlib.FMT_BINARY)


NEW_PLAYER = {
    "eDataKind_SpinItemKind": "0", "eDataKind_SpinState": "1", "eDataKind_Exp": "0",
    "eDataKind_Gold": "10000", "eDataKind_Ticket": "50", "eDataKind_Chip": "5",
    "eDataKind_Bbobgi": "5", "eDataKind_RandomMaching": "5", "eDataKind_RandomMachingDouble": "5",
    "eDataKind_SuccessBingoItem": "5", "eDataKind_Name": "Player417", "eDataKind_FirstDay": "2024.3.5",
    "eDataKind_PlayCount": "0", "eDataKind_ChampionCount": "0", "eDataKind_bingoSuccessCount": "0",
    "eDataKind_TotalPlayCount_multi": "0", "eDataKind_WinCount_multi": "0",
    "eDataKind_PlayCard_Count": "0", "eDataKind_IsAgree": "0", "eDataKind_UseItemCount": "0",
    "eDataKind_MultiTotalGetGold": "0",
}
RICH = dict(NEW_PLAYER, **{
    "eDataKind_Gold": "2500000", "eDataKind_Ticket": "900", "eDataKind_Exp": "99999",
    "eDataKind_PlayCount": "500", "eDataKind_ChampionCount": "40", "eDataKind_WinCount_multi": "77",
    "eDataKind_SpinItemKind": "8", "eDataKind_SpinState": "2", "eDataKind_MaxGold": "3000000",
})


def saved_games(target):
    put(target, "new_player.xml", xml(NEW_PLAYER))
    put(target, "rich.xml", xml(RICH))
    put(target, "binary.bplist", binary(RICH))
    put(target, "empty_dict.xml", xml({}))
    put(target, "gold_only.xml", xml({"eDataKind_Gold": "3600"}))
    put(target, "negative.xml", xml(dict(NEW_PLAYER, eDataKind_Gold="-500", eDataKind_Ticket="-1",
                                         eDataKind_Chip="-2147483648", eDataKind_Exp="-7")))
    put(target, "huge.xml", xml(dict(NEW_PLAYER, eDataKind_Gold="99999999999999", eDataKind_Ticket="2147483647",
                                     eDataKind_PlayCount="2147483648")))
    put(target, "junk_numbers.xml", xml(dict(NEW_PLAYER, eDataKind_Gold="  +12abc", eDataKind_Ticket="abc",
                                             eDataKind_SpinState="9", eDataKind_SpinItemKind="-3",
                                             eDataKind_IsAgree="false", eDataKind_FirstDay="2017.3")))
    put(target, "dates.xml", xml(dict(NEW_PLAYER, eDataKind_FirstDay="2017.3.5.9")))
    put(target, "typed_values.xml", xml({"eDataKind_Gold": 7000, "eDataKind_Ticket": 12.75,
                                         "eDataKind_Chip": True, "eDataKind_Name": {"a": "b"},
                                         "eDataKind_Exp": [1, 2], "eDataKind_FirstDay": b"\x00\x01"}))
    put(target, "name_escapes.xml", xml(dict(NEW_PLAYER, eDataKind_Name="<&>\"' Ünïcode 名前 \U0001F600")))
    put(target, "root_array.xml", plistlib.dumps(["eDataKind_Gold", "1"], fmt=plistlib.FMT_XML))
    put(target, "truncated.xml", xml(NEW_PLAYER)[:300])
    put(target, "not_a_plist.txt", "eDataKind_Gold=10000\n")
    put(target, "empty_file", b"")
    put(target, "bom.xml", b"\xef\xbb\xbf" + xml(NEW_PLAYER))
    put(target, "nested_deep.xml", '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">'
        + "<dict><key>k</key>" * 40 + "<string>x</string>" + "</dict>" * 40 + "</plist>")
    # Zero bytes inside a string once aborted the reader (a file after a power cut).
    put(target, "nul_in_string.xml", xml(NEW_PLAYER).replace(b"<string>10000</string>",
                                                              b"<string>100\x00\x00\x0000</string>"))
    put(target, "nul_in_key.xml", xml(NEW_PLAYER).replace(b"<key>eDataKind_Ticket</key>",
                                                          b"<key>eDataKind_Ticket\x00\x00x</key>"))
    put(target, "nul_in_binary_key.bplist", binary(dict(RICH, **{"eDataKind_Gold\x00junk": "7\x00", "eDataKind_Name": "A\x00B"})))
    put(target, "bad_utf8_name.xml", b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
        b"<key>eDataKind_Name</key><string>\xff\xfe\xc3</string>"
        b"<key>eDataKind_Gold</key><string>12</string></dict></plist>")


def tables():
    assets = os.path.join(ROOT, "assets")
    fixtures = os.path.join(ROOT, "tests", "fixtures", "core")
    shipped = {"table_bingosleft": ("bingosleftdb.csv", "bingosleft_broken.csv"),
               "table_names": ("bingonamedb.csv", "bingoname_broken.csv"),
               "table_bbobgi": ("bbobgidb.csv", "bbobgi_broken.csv"),
               "table_multiball": ("multiSystemBall.csv", "multiball_broken.csv")}
    for target, (asset, broken) in shipped.items():
        with open(os.path.join(assets, asset), "rb") as f:
            put(target, "shipped.csv", f.read())
        with open(os.path.join(fixtures, broken), "rb") as f:
            put(target, "broken.csv", f.read())
        put(target, "empty", b"")
        put(target, "lone_cr", b"\r")
        put(target, "zero_byte", b"1,2\x003,4\r\n")

    t = "table_bingosleft"
    put(t, "row_edges.csv", "74,9,99,0\r\n75,1,1,1\r\n-1,2,2,2\r\n0,1,2,3,4,5\r\n")
    put(t, "long_fields.csv", "7,100,1234,0\r\n8,-5,+7,x\r\n99999999999,1,1,1\r\n")
    put(t, "no_crlf_end.csv", "3,1,45,0\r\n4,2,50")
    put(t, "lf_only.csv", "1,1,1,1\n2,2,2,2\n")
    put(t, "commas_only.csv", ",,,,\r\n,\r\n")
    # A most in the billions once stalled the callers at that ball.
    put(t, "huge_most.csv", "5,2147483647,100,0\r\n6,-3,100,0\r\n7,0,100,0\r\n")

    t = "table_names"
    put(t, "comma_in_name.csv", "12,Blue, Sky\r\n13,\r\n14\r\n")
    put(t, "name_without_id.csv", "Lucky\r\n1,Ok\r\n,Comma first\r\n")
    put(t, "no_crlf_end.csv", "1,Last line")
    put(t, "utf8.csv", "1,Jürgen\r\n2,名前\r\n3,\xff\xfe\r\n")
    put(t, "huge_id.csv", "99999999999,Big\r\n-4,Minus\r\n")

    t = "table_bbobgi"
    put(t, "one_line.csv", "ITEM_CHIP,500,2500\r\n")
    put(t, "other_letter.csv", "ITEM_CHIP,1,1\r\nXTEM,2,2\r\n")
    put(t, "numbers_without_name.csv", "100,200\r\nITEM_COUPON,1,1\r\n")
    put(t, "extra_fields.csv", "ITEM_CHIP,1,2,3,4\r\nI,,\r\n")
    put(t, "huge_numbers.csv", "ITEM_CHIP,99999999999999,2147483648\r\n")
    put(t, "no_crlf_end.csv", "ITEM_CHIP,5,6")

    t = "table_multiball"
    row = ",".join(str(n) for n in range(1, 76))
    put(t, "one_row.csv", "3," + row + "\r\n")
    put(t, "row_edges.csv", "60," + row + "\r\n61," + row + "\r\n-1," + row + "\r\n")
    put(t, "too_many.csv", "5," + row + ",76,77,78\r\n")
    put(t, "no_crlf_end.csv", "2," + row)
    put(t, "junk.csv", "x,y,z\r\n9999999999,1\r\n,\r\n")


def rec_int(selector, letter, a, b=0, c=0):
    return struct.pack("<BBiii", selector, ord(letter) if isinstance(letter, str) else letter, a, b, c)


def callbacks():
    t = "callback_int"
    # selectors: 0 any letter, 1 "z", 2 "w", 3 language, 4 start count, 5 row,
    # 6 cell, 7 save finished, 8 sign-in, 9 cloud ready, 10 load end, 11 frames
    put(t, "purchases.bin", b"".join(rec_int(1, 0, p) for p in range(0, 14)) + rec_int(1, 0, -1))
    put(t, "rewards.bin", rec_int(2, 0, 500) + rec_int(2, 0, -1) + rec_int(2, 0, 2147483647) + rec_int(2, 0, 0))
    put(t, "letters.bin", rec_int(0, "z", 3) + rec_int(0, "w", 100) + rec_int(0, "q", 1) + rec_int(0, 0xff, 5))
    put(t, "cloud_road.bin", rec_int(8, 0, 1) + rec_int(9, 0, 0) + rec_int(1, 0, 2) + rec_int(2, 0, 50)
        + rec_int(7, 0, 0) + rec_int(10, 0, 0) + rec_int(11, 0, 3) + rec_int(7, 0, 0))
    put(t, "lock_never_freed.bin", rec_int(8, 0, 1) + rec_int(9, 0, 0) + rec_int(1, 0, 0) + rec_int(1, 0, 6)
        + rec_int(2, 0, 9) + rec_int(7, 0, 1))
    put(t, "match_events.bin", rec_int(4, 0, 3) + rec_int(5, 0, 0) + rec_int(5, 0, 60) + rec_int(5, 0, 61)
        + rec_int(6, 0, 7) + rec_int(6, 0, 7) + rec_int(6, 0, 25) + rec_int(6, 0, -1))
    put(t, "languages.bin", b"".join(rec_int(3, 0, n) for n in (-1, 0, 1, 15, 16, 1000)))
    put(t, "frames.bin", rec_int(11, 0, 7) * 4 + rec_int(1, 0, 12))

    t = "callback_bytes"
    def msgs(*ms):
        return b"".join(bytes([len(m)]) + m for m in ms)
    put(t, "game_end.bin", b"\x00" + msgs(b"d", b"d", b"dxyz"))
    put(t, "download_signed_in.bin", b"\x03" + msgs(b"g", b"g"))
    put(t, "download_before_menu.bin", b"\x01" + msgs(b"g"))
    put(t, "download_signed_out.bin", b"\x02" + msgs(b"g"))
    put(t, "match_start.bin", b"\x00" + msgs(b"s", b"s", b"d"))
    put(t, "other_bytes.bin", b"\x03" + msgs(b"", b"\x00", b"\xff" * 8, b"z"))

    t = "callback_string"
    def calls(*cs):
        return b"".join(bytes([sel, len(s)]) + s for sel, s in cs)
    put(t, "player.bin", calls((0, b"kr"), (1, b"Gamer One"), (0, b"")))
    put(t, "prices.bin", calls((5, b"$0.99|$1.99|$4.99|$9.99|$19.99|$49.99|$0.99|$1.99|$4.99|$9.99|$19.99|$49.99|$2.99"),
                               (5, b"a||b|"), (5, b""), (5, b"|" * 20)))
    put(t, "opponent.bin", calls((2, b"Rival"), (3, b"jp"), (4, b"us"), (4 | 0x80, b"")))
    put(t, "version_uuid.bin", calls((6, b"1.0.7"), (7, b"12345678-ABCD-1ABC-8ABC-0123456789AB"), (7, b""), (8, b"")))
    put(t, "odd_names.bin", calls((1, b"<&>\xff\xfe\x00tail"), (1, "名前".encode()), (1, b"\x01\x02\x1f"), (1, b"")))


def main():
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    saved_games("saved_game")
    saved_games("cloud_merge")
    put("cloud_merge", "lower_play_count.xml", xml(dict(RICH, eDataKind_PlayCount="3", eDataKind_ChampionCount="99")))
    put("cloud_merge", "no_gold.xml", xml({"eDataKind_Ticket": "999"}))
    tables()
    callbacks()


if __name__ == "__main__":
    main()
