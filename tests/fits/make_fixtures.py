#!/usr/bin/python3
"""Writes the FITS fixtures of the importer's tests into a folder with astropy and netpbm,
checks each with fitsverify, and writes beside each NAME.fits the expected grey bytes
NAME.grey (first file row first): stored samples, unscaled for BITPIX 8, else
trunc((v - min) / (max - min) * 255) in doubles over the finite samples, 0 for NaN and
infinity and for a flat range. Prints one line "NAME WIDTH HEIGHT" per fixture."""
import subprocess
import sys
import warnings
from pathlib import Path

import numpy as np
from astropy.io import fits

out = Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
rng = np.random.default_rng(7)


def ramp(dtype, lo, hi, shape=(5, 7)):
    return np.linspace(lo, hi, shape[0] * shape[1]).astype(dtype).reshape(shape)


def write(name, data, header=None):
    hdu = fits.PrimaryHDU(data, header=header)
    with warnings.catch_warnings():
        warnings.simplefilter('ignore')
        hdu.writeto(out / f'{name}.fits', overwrite=True)


write('bitpix8', rng.integers(0, 256, (6, 9)).astype(np.uint8))
write('bitpix16', rng.integers(-2000, 3000, (7, 5)).astype(np.int16))
write('bitpix32', rng.integers(-2**31, 2**31 - 1, (4, 6), dtype=np.int64).astype(np.int32))
write('bitpixm32', rng.normal(0, 1000, (5, 8)).astype(np.float32))
write('bitpixm64', rng.normal(5, 1e6, (6, 4)).astype(np.float64))
write('cube', rng.integers(-100, 100, (3, 4, 5)).astype(np.int16))
header = fits.Header()
for i in range(40):
    header.add_comment(f'comment card {i}')
write('twoblock', ramp(np.int16, -50, 400), header)
write('uint16', ramp(np.uint16, 0, 65535))
write('fullrange', np.array([[-32768, 0, 32767], [1, -1, 100]], dtype=np.int16))
write('allequal', np.full((3, 4), 1234.5, dtype=np.float64))
nan = ramp(np.float32, -3, 9)
nan[1, 2] = np.nan
nan[3, 0] = np.inf
write('nan', nan)
ramp_fits = subprocess.run('pgmramp -lr 16 4 | pamtofits', shell=True, check=True, capture_output=True).stdout
(out / 'pamramp.fits').write_bytes(ramp_fits)

for path in sorted(out.glob('*.fits')):
    check = subprocess.run(['fitsverify', '-q', str(path)], capture_output=True, text=True)
    if check.returncode != 0 or 'verification OK' not in check.stdout:
        sys.exit(f'fitsverify refuses {path.name}: {check.stdout.strip()}')
    with fits.open(path, do_not_scale_image_data=True) as f:
        bitpix = f[0].header['BITPIX']
        data = f[0].data
    plane = data.reshape((-1,) + data.shape[-2:])[0]
    if bitpix == 8:
        grey = plane.astype(np.uint8)
    else:
        v = plane.astype(np.float64)
        finite = np.isfinite(v)
        lo, hi = v[finite].min(), v[finite].max()
        grey = np.zeros(v.shape, dtype=np.uint8)
        if hi > lo:
            grey[finite] = np.trunc((v[finite] - lo) / (hi - lo) * 255).astype(np.uint8)
    (out / f'{path.stem}.grey').write_bytes(grey.tobytes())
    print(path.stem, plane.shape[1], plane.shape[0])
