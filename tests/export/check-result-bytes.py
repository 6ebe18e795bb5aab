#!/usr/bin/env python3
"""The export's result documents, byte for byte, against the digests kept in
result-digests.txt: the demo school (as it stands, re-encoded in UTF-8 with a
prolog of comments, processing instructions and a declared DTD, and in
UTF-16) and two small synthetic schools (scales 0.02 and 0.05: the smallest whose time slots the import keeps). Each school is imported by
vindeleo-cli, given a solution table, and exported; the result's fecha (the
moment of the run) is left out of the digest.

    check-result-bytes.py CLI SOURCE_DIR [--record]

--record writes the digests of the program at hand instead of comparing.
"""
import argparse
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The tools read tables with the system's python3-dbfread.
TOOLS_PYTHON = "/usr/bin/python3"

# The demo school re-encoded with a prolog that the result keeps, and a
# teacher's key that holds markup, a carriage return and a character that
# ISO-8859-1 lacks.
PROLOG = ('<?xml version="1.0" encoding="%s"?>\n'
          '<!-- exportado por Siravel -->\n'
          '<?siravel version="7"?>\n'
          '<!DOCTYPE SERVICIO [\n'
          '  <!ENTITY centro "IES Las Vegas &amp; anexo">\n'
          '  <!ATTLIST SERVICIO nota CDATA "a&#60;b &#38; c">\n'
          ']>\n')


def demo_variant(source, encoding, python_codec, odd_key):
    text = source.decode("iso-8859-1")
    body = text[text.index("<SERVICIO"):]
    if odd_key:
        body = body.replace(">E1001<", ">E&#13;\u20ac&lt;&amp;&gt;1<", 1)
    body = body.replace("</SERVICIO>", "</SERVICIO>\n<!-- fin &centro; -->", 1)
    return (PROLOG % encoding + body).encode(python_codec)


def schools(source_dir, work):
    samples = os.path.join(source_dir, "samples")
    demo = open(os.path.join(samples, "demo-school.xml"), "rb").read()
    soluc = os.path.join(samples, "SOLUC.DBF")
    yield "demo", demo, soluc
    yield "demo-utf8-prolog", demo_variant(demo, "UTF-8", "utf-8", True), soluc
    yield "demo-latin1-prolog", demo_variant(demo, "ISO-8859-1", "iso-8859-1", False).replace(
        b">E1001<", b">E&#13;&#8364;&lt;&amp;&gt;1<", 1), soluc
    yield "demo-utf16", demo_variant(demo, "UTF-16", "utf-16", True), soluc
    for scale in ("0.02", "0.05"):
        document = os.path.join(work, "school-%s.xml" % scale)
        subprocess.run([TOOLS_PYTHON, os.path.join(source_dir, "tools", "make-large-school.py"), document,
                        "--scale", scale], check=True, stdout=subprocess.DEVNULL)
        yield "school-" + scale, open(document, "rb").read(), None


def exported_digest(cli, source_dir, work, name, document_bytes, soluc):
    prefix = os.path.join(work, name)
    tables = os.path.join(prefix, "drive_c", "MTEMP")
    os.makedirs(tables)
    document = os.path.join(prefix, "alumnos.xml")
    with open(document, "wb") as out:
        out.write(document_bytes)
    env = dict(os.environ, WINEPREFIX=prefix)
    subprocess.run([cli, "import", document, "--template", "J1"], check=True, env=env, stdout=subprocess.DEVNULL)
    if soluc:
        shutil.copy(soluc, os.path.join(tables, "SOLUC.DBF"))
    else:
        lessons = str(int(200000 * float(name.split("-")[1])))
        subprocess.run([TOOLS_PYTHON, os.path.join(source_dir, "tools", "make-large-soluc.py"), tables,
                        os.path.join(tables, "SOLUC.DBF"), "--lessons", lessons], check=True,
                       stdout=subprocess.DEVNULL)
    subprocess.run([cli, "export", document], check=True, env=env, stdout=subprocess.DEVNULL)
    result = open(os.path.join(prefix, "ResultadoTuvanealumnos.xml"), "rb").read()
    # The moment of the run is left out: its text found in the decoded result,
    # which is encoded back to the very bytes read.
    utf16 = name.endswith("utf16")
    text = result.decode("utf-16" if utf16 else "latin-1")
    encode = (lambda t: b"\xff\xfe" + t.encode("utf-16-le")) if utf16 else (lambda t: t.encode("latin-1"))
    if encode(text) != result:
        sys.exit("%s: the result does not decode and encode back to itself" % name)
    masked_text, count = re.subn(r'fecha="[^"]*"', "", text, count=1)
    if count != 1:
        sys.exit("%s: no fecha in the result" % name)
    masked = encode(masked_text)
    return hashlib.sha256(masked).hexdigest(), len(result)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("source_dir")
    parser.add_argument("--record", action="store_true")
    args = parser.parse_args()
    kept = os.path.join(args.source_dir, "tests", "export", "result-digests.txt")
    work = tempfile.mkdtemp(prefix="vindeleo-result-bytes.")
    try:
        digests = {}
        for name, document, soluc in schools(args.source_dir, work):
            digests[name] = exported_digest(args.cli, args.source_dir, work, name, document, soluc)
    finally:
        shutil.rmtree(work)
    if args.record:
        with open(kept, "w") as out:
            for name, (digest, size) in digests.items():
                out.write("%s %s %d\n" % (name, digest, size))
        return
    expected = {}
    for line in open(kept):
        name, digest, size = line.split()
        expected[name] = (digest, int(size))
    failed = False
    for name, got in digests.items():
        if got != expected.get(name):
            print("%s: result differs from the kept one (%s, %d bytes; kept %s)" % (name, got[0], got[1],
                                                                                    expected.get(name)))
            failed = True
        else:
            print("%s: %d bytes as kept" % (name, got[1]))
    if set(expected) != set(digests):
        print("schools kept and checked differ: %s / %s" % (sorted(expected), sorted(digests)))
        failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
