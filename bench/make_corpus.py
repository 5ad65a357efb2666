#!/usr/bin/env python3
"""Makes the folder trees of text files the benchmarks run on; the same seed and arguments give the
same tree, byte for byte.

Two shapes:
  tree (default): FILES text files spread over about FILES/12 nested folders (at most five deep, one
    chain of folders that reaches that depth), a few hidden folders (.archive, .cache, ...) with text
    files in them, a few hidden text files, one file of 250,000 characters at the top (big_file.txt),
    the rest of log-normally spread sizes that add up to about MBYTES megabytes. Lines are English-like,
    40 to 100 characters long; about 10% of the files end their lines with CR LF, about 8% hold
    accented letters (UTF-8), about 10% lack the final line end, a few are empty. File names have
    spaces, capitals and unpadded numbers. A few files that are not "*.txt" lie among them (.md, .csv,
    .log, .TXT, .txt.bak, no extension, .png).
  wide (--wide): FILES small files (one to three lines; nine in ten "*.txt", the rest .md, .log, .dat)
    in a 10 x 10 x 10 x (FILES/10,000) tree of folders named d<level>_<n> (the tenth folder of the
    second level is hidden: .hidden9), for the folder scan.

Presets (--preset): small (100 files, 1 MB), medium (1,000 files, 10 MB), large (10,000 files,
100 MB), wide (100,000 files in about 10,000 folders).

Beside the tree (never inside it) goes OUT.manifest.json: what was made (files, bytes, characters,
hidden, empty, CR LF, accented, without final line end, the files that are not "*.txt", the largest
file, folders, depth) and "expected_paragraphs", the paragraph count of a document that holds every
"*.txt" file (hidden ones too), each followed by one paragraph mark, its lines split at CR, LF and
CR LF. The manifest's main figures are printed as one JSON line.

usage: make_corpus.py OUT [--preset NAME] [--files N] [--mbytes M] [--seed S] [--wide] [--force]
"""
import argparse
import json
import math
import os
import random
import shutil
import sys

SHAPES = {
    "small": {"files": 100, "mbytes": 1.0, "wide": False},
    "medium": {"files": 1000, "mbytes": 10.0, "wide": False},
    "large": {"files": 10000, "mbytes": 100.0, "wide": False},
    "wide": {"files": 100000, "mbytes": None, "wide": True},
}

VOCABULARY = (
    "a able about above across act add after again against age ago air all almost along already also "
    "always among and animal another answer any appear apple are area arm around art as ask at away back "
    "bank base be bear beat because bed been before began begin behind being bell below best better "
    "between big bird black block blue board boat body book both bottom box boy bread break bring brother "
    "brought build built busy but buy by call came can car care carry case cat catch cause cell center "
    "chair chance change check child choose church city class clean clear climb clock close cloud coast "
    "cold color come common company copy corner cost could count country course cover cross crowd cup "
    "cut dance dark day dear decide deep desk did differ dinner direct do doctor does dog door down draw "
    "dream dress drink drive drop dry during each early earth east easy eat edge egg eight end enough "
    "even evening ever every example eye face fact fair fall family far farm fast father feel feet few "
    "field fight figure fill final find fine finger fire first fish five floor flower fly follow food "
    "foot for force forest form forward found four free friend from front fruit full game garden gate "
    "gave get girl give glad glass go gold good got grass great green ground group grow guess hair half "
    "hand happen happy hard has hat have he head hear heart heavy held help her here high hill him his "
    "hold hole home hope horse hot hour house how hundred idea if important in inch inside into iron is "
    "island it its job join just keep kept kind king knew know lake land language large last late laugh "
    "lay lead learn least leave led left leg less let letter level lie life light like line list listen "
    "little live long look lost lot love low machine made main make man many map mark market matter may "
    "me mean measure meet men middle might mile milk mind minute miss money month moon more morning most "
    "mother mountain mouth move much music must my name near need never new next night nine no noise "
    "north nose not note nothing notice now number object ocean of off office often oil old on once one "
    "only open or order other our out over own page paint paper part party pass past path pay people "
    "perhaps person picture piece place plain plan plant play please point poor position possible pound "
    "power present press pretty print problem produce program pull push put question quick quiet race "
    "rain ran reach read ready real reason record red remember report rest rich ride right ring river "
    "road rock roll room root rose round row rule run safe said sail salt same sand sat save saw say "
    "school science sea season seat second see seed seem seen sell send sense sent serve set seven "
    "several shape share she ship shop short should shoulder show side sign silver simple since sing "
    "sister sit six size skin sky sleep slow small smell smile snow so soft soil some son song soon "
    "sound south space speak special speed spell spend spring square stand star start state station "
    "stay step still stone stood stop store story straight strange street strong student study such "
    "sugar summer sun supply sure surface table tail take talk tall teach team tell ten test than that "
    "the their them then there these they thick thin thing think third this those though thought three "
    "through throw time tiny to today together told tomorrow too took top touch toward town track trade "
    "train travel tree trip true try turn twelve two under until up upon us use usual valley very visit "
    "voice wait walk wall want warm was wash watch water wave way we wear weather week weight well went "
    "were west what wheel when where which while white who whole why wide wife wild will win wind window "
    "winter wish with without woman wonder wood word work world would write wrote yard year yes yet you "
    "young your agenda budget invoice meeting minutes memo quarter schedule summary draft review"
).split()

ACCENTED_WORDS = (
    "café naïve résumé façade über señor déjà crème brûlée Zürich Ångström São Kraków Bogotá Málaga "
    "Besançon élève garçon Straße Ærø Dvořák Škoda Łódź smörgåsbord jalapeño piñata fiancée protégé "
    "soirée Müller Øresund coöperate"
).split()

LINE_ENDINGS = ".....?!;:,"


def english_line(rng, accented):
    """One line of 40 to 100 characters, words and a closing mark."""
    length = rng.randint(40, 100)
    words = []
    used = 0
    while used < length - 1:
        word = rng.choice(ACCENTED_WORDS) if accented and rng.random() < 0.2 else rng.choice(VOCABULARY)
        if rng.random() < 0.06:
            word += ","
        words.append(word)
        used += len(word) + 1
    words[0] = words[0][0].upper() + words[0][1:]
    line = " ".join(words)[: length - 1].rstrip(" ,")
    line += rng.choice(LINE_ENDINGS)
    while len(line) < 40:
        line = line[:-1] + " " + rng.choice(VOCABULARY) + "."
    return line[:100]


class LineStock:
    """Plain lines made once and drawn from again, so that large trees are made quickly."""

    def __init__(self, rng, count):
        self.lines = [english_line(rng, False) for _ in range(count)]

    def draw(self, rng):
        return self.lines[rng.randrange(len(self.lines))]


def lines_of_about(rng, stock, characters, accented):
    """Lines that together (with one line end each) make about `characters` characters."""
    lines = []
    total = 0
    while total < characters:
        line = english_line(rng, True) if accented and rng.random() < 0.5 else stock.draw(rng)
        lines.append(line)
        total += len(line) + 1
    return lines


def tree_folders(rng, wanted, deepest=5):
    """Relative folder paths ('' is the top), a few of them hidden, one chain reaching `deepest`."""
    names = ["reports", "Notes", "letters", "projects", "misc", "2023", "2024", "Clients", "drafts",
             "minutes", "team A", "team b", "logs", "backup", "Übersicht", "ideas"]
    hidden = [".archive", ".cache", ".old", ".drafts"]
    hidden_left = max(2, wanted // 150)
    folders = ["", "deep"]
    chain = "deep"
    for level in range(2, deepest + 1):
        chain += "/level%d" % level
        folders.append(chain)
    serial = 0
    while len(folders) < wanted:
        parent = rng.choice(folders)
        if parent.count("/") + (1 if parent else 0) >= deepest:
            continue
        if hidden_left and rng.random() < 0.05:
            name = rng.choice(hidden)
            hidden_left -= 1
        else:
            separator = " " if rng.random() < 0.15 else ""
            name = "%s%s%d" % (rng.choice(names), separator, serial)
        serial += 1
        path = parent + "/" + name if parent else name
        if path not in folders:
            folders.append(path)
    if not any(part.startswith(".") for folder in folders for part in folder.split("/")):
        folders.append(".archive")
        folders.append(rng.choice(folders[1:-1]) + "/.cache")
    return folders


def file_sizes(rng, count, characters):
    """`count` sizes in characters, log-normally spread, adding up to about `characters`."""
    weights = [rng.lognormvariate(0.0, 1.0) for _ in range(count)]
    if not weights:
        return []
    scale = max(characters, 100 * count) / sum(weights)
    return [max(60, min(150000, int(weight * scale))) for weight in weights]


def paragraphs_of(lines, final_line_end):
    """The paragraphs a file's text and the paragraph mark after it make."""
    if not lines:
        return 1
    return len(lines) + (1 if final_line_end else 0)


def make_tree(out, file_count, megabytes, seed):
    rng = random.Random(seed)
    stock = LineStock(random.Random(seed ^ 0x5EED), 32768)
    folders = tree_folders(rng, max(8, file_count // 12))
    big_characters = 250000
    big_at = rng.randrange(file_count)
    sizes = file_sizes(rng, file_count - 1, int(megabytes * 1e6) - big_characters)
    sizes.insert(big_at, big_characters)
    others = [i for i in range(file_count) if i != big_at]
    empty = set(rng.sample(others, min(len(others), max(3, file_count // 200))))
    stems = ["report", "Note", "letter", "chapter", "file", "minutes", "draft", "Summary", "entry",
             "page", "memo", "log entry", "readme", "a", "Z", "ébauche"]
    manifest = {"kind": "corpus", "seed": seed, "files_requested": file_count, "txt_files": 0,
                "txt_hidden": 0, "txt_in_hidden_dirs": 0, "empty": 0, "crlf": 0, "accented": 0,
                "no_final_newline": 0, "decoys": [], "bytes": 0, "chars": 0, "largest_chars": 0,
                "largest_file": "", "dirs": len(folders), "max_depth": 0, "expected_paragraphs": 0}
    for folder in folders:
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    taken = set()
    for index in range(file_count):
        if index == big_at:
            path = "big_file.txt"
        else:
            folder = rng.choice(folders)
            while True:
                number = rng.randint(1, 999) if rng.random() < 0.7 else rng.randint(1, 20)
                name = "%s%s%d.txt" % (rng.choice(stems), " " if rng.random() < 0.1 else "_", number)
                if rng.random() < 0.005:
                    name = "." + name
                path = folder + "/" + name if folder else name
                if path not in taken and path != "big_file.txt":
                    break
        taken.add(path)
        accented = rng.random() < 0.08
        line_end = "\r\n" if rng.random() < 0.10 else "\n"
        final_line_end = rng.random() >= 0.10
        lines = [] if index in empty else lines_of_about(rng, stock, sizes[index], accented)
        text = line_end.join(lines) + (line_end if lines and final_line_end else "")
        data = text.encode("utf-8")
        with open(os.path.join(out, path), "wb") as file:
            file.write(data)
        parts = path.split("/")
        manifest["txt_files"] += 1
        manifest["bytes"] += len(data)
        manifest["chars"] += len(text)
        manifest["max_depth"] = max(manifest["max_depth"], len(parts) - 1)
        manifest["txt_hidden"] += parts[-1].startswith(".")
        manifest["txt_in_hidden_dirs"] += any(part.startswith(".") for part in parts[:-1])
        if lines:
            manifest["crlf"] += line_end == "\r\n"
            manifest["accented"] += accented
            manifest["no_final_newline"] += not final_line_end
        else:
            manifest["empty"] += 1
        if len(text) > manifest["largest_chars"]:
            manifest["largest_chars"], manifest["largest_file"] = len(text), path
        manifest["expected_paragraphs"] += paragraphs_of(lines, final_line_end)
    not_text = {"notes.md": "# Heading\n\nSome text in markdown.\n", "data.csv": "a,b,c\n1,2,3\n",
              "server.log": "INFO start\nINFO stop\n", "UPPER.TXT": "An upper-case extension.\n",
              "old.txt.bak": "A backup copy.\n", "README": "No extension.\n",
              "image.png": "\x89PNG, not really\n"}
    for name, content in not_text.items():
        folder = rng.choice(folders)
        path = folder + "/" + name if folder else name
        with open(os.path.join(out, path), "w", encoding="utf-8", newline="") as file:
            file.write(content)
        manifest["decoys"].append(path)
    return manifest


def make_wide(out, file_count, seed):
    rng = random.Random(seed)
    stock = LineStock(random.Random(seed ^ 0x5EED), 4096)
    fan_out = [10, 10, 10, max(1, file_count // 10 // 1000)]
    level_paths = [""]
    folder_count = 0
    for level, count in enumerate(fan_out):
        below = []
        for parent in level_paths:
            for n in range(count):
                name = ".hidden%d" % n if level == 1 and n == 9 else "d%d_%d" % (level, n)
                below.append(parent + "/" + name if parent else name)
        folder_count += len(below)
        level_paths = below
    for folder in level_paths:
        os.makedirs(os.path.join(out, folder), exist_ok=True)
    manifest = {"kind": "wide", "seed": seed, "files": file_count, "txt_files": 0, "other_files": 0,
                "dirs": folder_count, "bytes": 0}
    for index in range(file_count):
        folder = level_paths[index % len(level_paths)]
        text_file = rng.random() < 0.9
        extension = "txt" if text_file else rng.choice(["md", "log", "dat"])
        data = "".join(stock.draw(rng) + "\n" for _ in range(rng.randint(1, 3))).encode("utf-8")
        with open(os.path.join(out, folder, "f%05d.%s" % (index, extension)), "wb") as file:
            file.write(data)
        manifest["txt_files" if text_file else "other_files"] += 1
        manifest["bytes"] += len(data)
    return manifest


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--preset", choices=sorted(SHAPES))
    parser.add_argument("--files", type=int)
    parser.add_argument("--mbytes", type=float)
    parser.add_argument("--seed", type=int, default=20240601)
    parser.add_argument("--wide", action="store_true")
    parser.add_argument("--force", action="store_true", help="remove OUT first when it exists")
    arguments = parser.parse_args()
    shape = dict(SHAPES[arguments.preset] if arguments.preset else SHAPES["small"])
    if arguments.files:
        shape["files"] = arguments.files
    if arguments.mbytes:
        shape["mbytes"] = arguments.mbytes
    if arguments.wide:
        shape["wide"] = True
    if shape["files"] < 1 or (not shape["wide"] and (shape["mbytes"] is None or math.isnan(shape["mbytes"]))):
        sys.exit("nothing to make")
    out = arguments.out.rstrip("/") or arguments.out
    if os.path.lexists(out):
        if not arguments.force:
            sys.exit("%s exists (use --force)" % out)
        shutil.rmtree(out)
    os.makedirs(out)
    if shape["wide"]:
        manifest = make_wide(out, shape["files"], arguments.seed)
    else:
        manifest = make_tree(out, shape["files"], shape["mbytes"], arguments.seed)
    with open(out + ".manifest.json", "w", encoding="utf-8") as file:
        json.dump(manifest, file, indent=1, ensure_ascii=False)
    print(json.dumps({key: value for key, value in manifest.items() if key != "decoys"}, ensure_ascii=False))


if __name__ == "__main__":
    main()
