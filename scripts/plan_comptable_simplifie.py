#!/usr/bin/env python3
"""Writes resources/plan_comptable_simplifie.pdf, the simplified chart of
accounts the chart's windows open: the eight classes and their main
accounts, one A4 page of text in Helvetica (WinAnsi encoding)."""
import os
import sys

CLASSES = [
    ("Classe 1 - Comptes de capitaux", [
        ("101", "Capital"), ("108", "Compte de l'exploitant"), ("120", "Résultat de l'exercice (bénéfice)"),
        ("129", "Résultat de l'exercice (perte)"), ("164", "Emprunts auprès des établissements de crédit")]),
    ("Classe 2 - Comptes d'immobilisations", [
        ("205", "Logiciels"), ("213", "Constructions (chenil, bâtiments)"),
        ("215", "Installations techniques, matériel"), ("218", "Autres immobilisations (transport, bureau)"),
        ("28", "Amortissements des immobilisations")]),
    ("Classe 3 - Comptes de stocks", [
        ("31", "Matières premières (aliments)"), ("37", "Stocks de marchandises")]),
    ("Classe 4 - Comptes de tiers", [
        ("401", "Fournisseurs"), ("411", "Clients"), ("421", "Personnel - rémunérations dues"),
        ("431", "Sécurité sociale"), ("44566", "TVA déductible sur autres biens et services"),
        ("44571", "TVA collectée"), ("455", "Associés - comptes courants")]),
    ("Classe 5 - Comptes financiers", [
        ("512", "Banque"), ("530", "Caisse")]),
    ("Classe 6 - Comptes de charges", [
        ("601", "Achats d'aliments et de matières"), ("606", "Achats non stockés (fournitures)"),
        ("613", "Locations"), ("615", "Entretien et réparations"), ("616", "Assurances"),
        ("622", "Honoraires (vétérinaire, comptable)"), ("625", "Déplacements, expositions"),
        ("626", "Frais postaux et télécommunications"), ("627", "Services bancaires"),
        ("635", "Impôts et taxes"), ("641", "Rémunérations du personnel"), ("645", "Charges sociales"),
        ("661", "Charges d'intérêts"), ("681", "Dotations aux amortissements")]),
    ("Classe 7 - Comptes de produits", [
        ("701", "Ventes de produits finis"), ("706", "Prestations de services (saillies, pension)"),
        ("707", "Ventes de marchandises (chiots, animaux)"), ("708", "Produits des activités annexes"),
        ("74", "Subventions d'exploitation"), ("76", "Produits financiers"), ("77", "Produits exceptionnels")]),
    ("Classe 8 - Comptes spéciaux", [
        ("80", "Engagements"), ("86", "Emplois des contributions volontaires en nature"),
        ("87", "Contributions volontaires en nature")]),
]


def text(s):
    b = s.encode("cp1252")
    return b.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")


def page_content():
    lines = [b"BT /F2 16 Tf 56 800 Td (" + text("Plan comptable simplifié") + b") Tj ET"]
    y = 772
    for title, accounts in CLASSES:
        lines.append(b"BT /F2 10 Tf 56 %d Td (" % y + text(title) + b") Tj ET")
        y -= 13
        for number, label in accounts:
            lines.append(b"BT /F1 9 Tf 72 %d Td (" % y + text(number) + b") Tj ET")
            lines.append(b"BT /F1 9 Tf 120 %d Td (" % y + text(label) + b") Tj ET")
            y -= 11
        y -= 5
    return b"\n".join(lines)


def build():
    content = page_content()
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        b"/Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        b"<< /Title (" + text("Plan comptable simplifié") + b") /Creator (ZembKennel) >>",
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for i, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for o in offsets:
        out += b"%010d 00000 n \n" % o
    out += b"trailer\n<< /Size %d /Root 1 0 R /Info %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, len(objects), xref)
    return bytes(out)


if __name__ == "__main__":
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "plan_comptable_simplifie.pdf")
    with open(target, "wb") as f:
        f.write(build())
