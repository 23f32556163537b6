"""Reads size, mode and resolution of every file under the given folders with PIL's lazy open."""
import os
import sys

from PIL import Image

count = 0
for top in sys.argv[1:]:
    for root, _dirs, files in os.walk(top):
        for name in files:
            path = os.path.join(root, name)
            try:
                with Image.open(path) as image:
                    print(path, image.size, image.mode, image.info.get("dpi"))
                    count += 1
            except Exception:
                pass
print(count, "files read", file=sys.stderr)
