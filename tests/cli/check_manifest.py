#!/usr/bin/python3
"""quillgen-cli.exe carries its manifest (read with pefile): it runs as the
user who starts it, so that UAC virtualisation never redirects its writes,
and declares Windows 7, 8, 8.1 and 10.
Usage: check_manifest.py QUILLGEN_CLI_EXE"""
import sys
import xml.etree.ElementTree as ET

import pefile

SUPPORTED = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10",
}
pe = pefile.PE(sys.argv[1])
manifests = [t for t in pe.DIRECTORY_ENTRY_RESOURCE.entries if t.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]]
assert len(manifests) == 1, "no RT_MANIFEST resource"
entry = manifests[0].directory.entries
assert [e.id for e in entry] == [1], f"manifest id {[e.id for e in entry]}, not 1 (a program's own)"
data = entry[0].directory.entries[0].data.struct
root = ET.fromstring(pe.get_data(data.OffsetToData, data.Size))
levels = [e.get("level") for e in root.iter("{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")]
assert levels == ["asInvoker"], f"execution level {levels}"
declared = {e.get("Id").lower() for e in root.iter("{urn:schemas-microsoft-com:compatibility.v1}supportedOS")}
missing = [name for guid, name in SUPPORTED.items() if guid not in declared]
assert not missing, f"not declared: {missing}"
print("quillgen-cli.exe: asInvoker, Windows 7 to 10")
