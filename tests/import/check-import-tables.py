#!/usr/bin/env python3
"""The tables that an import writes, against the digests kept in
import-digests.txt: the demo school as it stands, the same school written
otherwise (its sections in another order, comments and processing instructions
between rows and inside values, values in CDATA sections and entity
references, a row that an entity brings in twice, attributes that nothing
reads), and a small synthetic school. Each is imported by vindeleo-cli; each
table is read back by python3-dbfread (tests/support/dbfdump.py).

    check-import-tables.py CLI SOURCE_DIR [--record]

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

# The tools and the table reader use the system's python3-dbfread.
TOOLS_PYTHON = "/usr/bin/python3"

EXTRA_ROW = ('<grupo_datos seq="MATERIA_99" nota="de una entidad">'
             '<dato nombre_dato="X_OFERTAMATRIG">3101</dato>'
             '<dato nombre_dato="X_MATERIAOMG">M310199</dato>'
             '<dato nombre_dato="D_MATERIAC">Taller de &#225;lgebra</dato></grupo_datos>')

DTD = ('<!DOCTYPE SERVICIO [\n'
       '  <!ENTITY lengua "Lengua Castellana">\n'
       "  <!ENTITY fila '%s'>\n"
       ']>\n' % EXTRA_ROW)


def written_otherwise(demo):
    """The demo school with the same content, written as no step expects."""
    text = demo.decode("iso-8859-1")
    declaration, body = text.split("\n", 1)
    head, rest = body.split("<BLOQUE_DATOS>", 1)
    inner, tail = rest.rsplit("</BLOQUE_DATOS>", 1)
    # The sections, each one "<grupo_datos seq=...>...</grupo_datos>" at the
    # block's level, in reverse order but for the academic year, which stays first.
    sections = re.findall(r'\n    <grupo_datos seq="[A-Z_]+".*?\n    </grupo_datos>', inner, re.S)
    assert "".join(sections).strip() == inner.strip(), "the demo school's sections are not where expected"
    sections = sections[:1] + sections[:0:-1]
    inner = "<!-- secciones -->" + "".join(sections) + "\n  <?siravel fin?>"
    # Comments and processing instructions between rows, attributes nothing reads.
    inner = inner.replace("</grupo_datos>\n      <grupo_datos",
                          "</grupo_datos><!-- fila --><?siravel fila?>\n      <grupo_datos extra=\"1\"")
    inner = inner.replace('<dato nombre_dato="X_MATERIAOMG">', '<dato nombre_dato="X_MATERIAOMG" tipo="c">')
    # A value split by a comment, one in a CDATA section, one through an entity.
    inner = inner.replace(">3101</dato>", ">31<!-- partido -->01</dato>", 1)
    inner = inner.replace(">Lengua Castellana y Literatura<", "><![CDATA[Lengua Castellana]]> y Literatura<", 1)
    inner = inner.replace(">Lengua Castellana y Literatura<", ">&lengua; y Literatura<", 1)
    inner = inner.replace(">Lengua Castellana y Literatura<", ">  Lengua Castellana y Literatura  <", 1)
    # A row that an entity brings in, at two places.
    first_row_end = inner.index("</grupo_datos>", inner.index('seq="MATERIA_1"')) + len("</grupo_datos>")
    inner = inner[:first_row_end] + "&fila;" + inner[first_row_end:]
    inner = inner.replace('<grupo_datos extra="1" seq="MATERIA_3"', '&fila;<grupo_datos extra="1" seq="MATERIA_3"', 1)
    document = declaration + "\n" + DTD + head + '<BLOQUE_DATOS sello="x">' + inner + "</BLOQUE_DATOS>" + tail
    return document.encode("iso-8859-1")


def schools(source_dir, work):
    demo = open(os.path.join(source_dir, "samples", "demo-school.xml"), "rb").read()
    yield "demo", demo
    yield "demo-written-otherwise", written_otherwise(demo)
    document = os.path.join(work, "school.xml")
    subprocess.run([TOOLS_PYTHON, os.path.join(source_dir, "tools", "make-large-school.py"), document,
                    "--scale", "0.02"], check=True, stdout=subprocess.DEVNULL)
    yield "school-0.02", open(document, "rb").read()


def imported_digest(cli, source_dir, work, name, document_bytes):
    prefix = os.path.join(work, name)
    tables = os.path.join(prefix, "drive_c", "MTEMP")
    os.makedirs(tables)
    document = os.path.join(prefix, "alumnos.xml")
    with open(document, "wb") as out:
        out.write(document_bytes)
    run = subprocess.run([cli, "import", document, "--template", "J1"], env=dict(os.environ, WINEPREFIX=prefix),
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode != 0:
        sys.exit("%s: the import stopped: %s" % (name, run.stdout.decode("utf-8", "replace")))
    digest = hashlib.sha256()
    dump = os.path.join(source_dir, "tests", "support", "dbfdump.py")
    for table in sorted(f for f in os.listdir(tables) if f.upper().endswith(".DBF")):
        content = subprocess.run([TOOLS_PYTHON, dump, os.path.join(tables, table)], check=True,
                                 stdout=subprocess.PIPE).stdout
        digest.update(table.encode() + b"\n" + content)
    return digest.hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("source_dir")
    parser.add_argument("--record", action="store_true")
    args = parser.parse_args()
    kept = os.path.join(args.source_dir, "tests", "import", "import-digests.txt")
    work = tempfile.mkdtemp(prefix="vindeleo-import-tables.")
    try:
        digests = {name: imported_digest(args.cli, args.source_dir, work, name, document)
                   for name, document in schools(args.source_dir, work)}
    finally:
        shutil.rmtree(work)
    if args.record:
        with open(kept, "w") as out:
            for name, digest in digests.items():
                out.write("%s %s\n" % (name, digest))
        return
    expected = dict(line.split() for line in open(kept))
    failed = expected.keys() != digests.keys()
    for name, digest in digests.items():
        same = expected.get(name) == digest
        print("%s: %s" % (name, "tables as kept" if same else "tables differ from the kept ones"))
        failed |= not same
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
